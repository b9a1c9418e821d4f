#pragma once
// Focus colouring and Enter as Tab for a window's controls.
//
// ActiveColor paints the focused control of every top-level window in Cor (bold font) and the
// others back in the palette's window colour; controls already painted another colour, item
// views, group boxes and controls whose "Tag" property is 3 are left alone. Any failure comes
// back as std::runtime_error "Objeto de controle de cor causou um erro. \r" + its message.
//
// EnterAsTab(true) watches the application's key presses: Enter moves the focus like Tab (a
// text editor that wants returns keeps it; a control with the property "TrataTeclas" true and
// push buttons keep their keys), and with ControleSetas on the down and up arrows move to the
// next and previous control. Other application event filters keep working.
// User-interface thread only.

#include <QColor>
#include <QObject>

class QWidget;

class TControleObj : public QObject {
    Q_OBJECT
public:
    static constexpr int CorPadrao = 15717318;  // BGR value of RGB 198,211,239

    explicit TControleObj(QObject* owner = nullptr);
    ~TControleObj() override;

    int Cor() const { return fCor; }
    void setCor(int pCor) { fCor = pCor; }
    QColor CorQt() const;  // Cor as RGB
    // sem chamador: ControleSetas, setControleSetas
    bool ControleSetas() const { return fControleSetas; }
    void setControleSetas(bool b) { fControleSetas = b; }

    void ActiveColor(QObject* sender = nullptr);
    void EnterAsTab(bool pActive);
    bool ProcessaMSG(QObject* receiver, QEvent* e);

    // As a window does on first use: owned by it, colours on every focus change, Enter as Tab.
    static TControleObj* Anexar(QWidget* window);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    int fCor = CorPadrao;
    bool fControleSetas = false;
    bool fHook = false;
};
