#pragma once
// The branded frame of the borderless windows. One panel fills its window: it draws the title band
// (logo, subtitle, title), the version, program and user lines at the top right, the caption buttons
// and any extra ones, and the framed client area where the window's own controls sit. Dragging the
// title band moves the window, the eight edge grips resize it, a double click maximises or restores.
// The window that owns the panel must be a top-level window; anything else is refused.

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "ui/kit/uBorderButtonVTQ.h"

class QLabel;
class TWallpaperIntegrador;

enum TTemaWallpaper { twCustom, twClaro, twEscuro };
enum TEstiloWallpaper { ewQuadroCentral, ewFaixaSuperior };
enum TPosicao { poLeft, poTop, poRight, poBottom, poLeftTop, poRightTop, poLeftBottom, poRightBottom };
enum TBorderStyle { bsNone, bsSingle };

// Settings of the client area; every assignment fires changed() (Estilo only when it differs).
class TAreaCliente : public QObject {
    Q_OBJECT
public:
    explicit TAreaCliente(QObject* parent = nullptr);

    void Assign(const TAreaCliente& pOutra);

    QColor Color() const { return fColor; }
    void setColor(const QColor& pCor);
    QColor BorderColor() const { return fBorderColor; }
    void setBorderColor(const QColor& pCor);
    TBorderStyle BorderStyle() const { return fBorderStyle; }
    // sem chamador: setBorderStyle
    void setBorderStyle(TBorderStyle pEstilo);
    TEstiloWallpaper Estilo() const { return fEstilo; }
    // sem chamador: setEstilo
    void setEstilo(TEstiloWallpaper pEstilo);
    QMargins Margins() const { return fMargins; }
    void setMargins(const QMargins& pMargens);
    bool Visible() const { return fVisible; }
    void setVisible(bool pVisivel);

signals:
    void changed();

private:
    QColor fColor;
    QColor fBorderColor;
    TBorderStyle fBorderStyle = bsSingle;
    QMargins fMargins{10, 10, 10, 10};
    bool fVisible = true;
    TEstiloWallpaper fEstilo = ewQuadroCentral;
};

// One invisible resize grip along an edge or in a corner of the panel.
class TAreaMouseResize : public QWidget {
    Q_OBJECT
public:
    TAreaMouseResize(TWallpaperIntegrador* pWallpaper, TPosicao pPosicao);
    TPosicao Posicao() const { return fPosicao; }
    // The window system's edge code: 1 left, 2 right, 3 top, 4 top-left, 5 top-right, 6 bottom,
    // 7 bottom-left, 8 bottom-right.
    // sem chamador: CodigoRedimensionamento
    int CodigoRedimensionamento() const { return fResizeMessage; }
    Qt::Edges Bordas() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent*) override {}

private:
    TWallpaperIntegrador* fWallpaper;
    TPosicao fPosicao;
    int fResizeMessage;
};

// One extra caption button; its button lives on the panel.
class TBotaoAdicional : public QObject {
    Q_OBJECT
public:
    ~TBotaoAdicional() override;

    TBorderButtonVTQ* Botao() const { return fBotao; }
    int Tag() const { return fTag; }
    void setTag(int pTag) { fTag = pTag; }
    QString Hint() const;
    void setHint(const QString& pHint);
    QPixmap Glyph() const;
    void setGlyph(const QPixmap& pGlyph);
    // An invisible item keeps its button but gets height 0 and no place in the row.
    bool Visible() const { return fVisible; }
    void setVisible(bool pVisivel);
    void setOnClick(std::function<void()> pOnClick);

private:
    friend class TBotoesAdicionais;
    explicit TBotaoAdicional(TWallpaperIntegrador* pWallpaper);

    TWallpaperIntegrador* fWallpaper;
    TBorderButtonVTQ* fBotao;
    bool fVisible = true;
    std::function<void()> fOnClick;
    int fTag = 0;
};

// The extra caption buttons, in order; the last item sits directly left of the minimise button.
class TBotoesAdicionais : public QObject {
    Q_OBJECT
public:
    explicit TBotoesAdicionais(TWallpaperIntegrador* pWallpaper);
    ~TBotoesAdicionais() override;

    TBotaoAdicional* Add();
    // Creates the item when pItem is null, takes it into this collection (out of any other) and
    // moves it to pIndex (the last place when negative). Returns the item.
    TBotaoAdicional* AddItem(TBotaoAdicional* pItem, int pIndex);
    int Count() const { return static_cast<int>(fItens.size()); }
    TBotaoAdicional* Items(int pIndex) const { return fItens.at(static_cast<size_t>(pIndex)).get(); }
    void Delete(int pIndex);
    void Clear();
    // Copies tag, hint, glyph, visibility and click handler of every item of pOutra.
    void Assign(const TBotoesAdicionais& pOutra);
    void BeginUpdate() { ++fAtualizando; }
    void EndUpdate();
    // Lays the panel out again (unless inside BeginUpdate/EndUpdate).
    void Update();

private:
    TWallpaperIntegrador* fWallpaper;
    std::vector<std::unique_ptr<TBotaoAdicional>> fItens;
    int fAtualizando = 0;
};

// The program's version: QCoreApplication::applicationVersion() split at the dots.
class TVersao {
public:
    explicit TVersao(const QString& pFileVersion);
    static QString GetFileVersion();
    QString FileVersion() const { return FFileVersion; }
    // sem chamador: Major, Minor, Release, Build
    int Major() const { return FMajor; }
    int Minor() const { return FMinor; }
    int Release() const { return FRelease; }
    int Build() const { return FBuild; }

private:
    QString FFileVersion;
    int FMajor = 0;
    int FMinor = 0;
    int FRelease = 0;
    int FBuild = 0;
};

class TWallpaperIntegrador : public QWidget {
    Q_OBJECT
public:
    // pFormulario: the top-level window the panel belongs to and fills (unless that window's own
    // layout places it, as a QMainWindow's central widget). Throws std::invalid_argument with the
    // operator's message when it is null or not a top-level window; nothing is created then.
    explicit TWallpaperIntegrador(QWidget* pFormulario);
    ~TWallpaperIntegrador() override;

    QWidget* Formulario() const { return fFormParent; }

    TAreaCliente& AreaCliente() { return *fAreaCliente; }
    const TAreaCliente& AreaCliente() const { return *fAreaCliente; }
    // sem chamador: setAreaCliente
    void setAreaCliente(const TAreaCliente& pArea) { fAreaCliente->Assign(pArea); }
    TBotoesAdicionais& BotoesAdicionais() { return *fBotoesAdicionais; }
    // sem chamador: setBotoesAdicionais
    void setBotoesAdicionais(const TBotoesAdicionais& pBotoes) { fBotoesAdicionais->Assign(pBotoes); }

    // sem chamador: EnableFechar
    bool EnableFechar() const;
    void setEnableFechar(bool pHabilitado);
    // sem chamador: EnableMaximizar
    bool EnableMaximizar() const;
    void setEnableMaximizar(bool pHabilitado);
    // sem chamador: EnableMinimizar
    bool EnableMinimizar() const;
    void setEnableMinimizar(bool pHabilitado);
    // sem chamador: InverterBotoesSistema
    bool InverterBotoesSistema() const { return fInverterBotoesSistema; }
    void setInverterBotoesSistema(bool pInverter);

    QString Titulo() const { return fCaption; }
    void setTitulo(const QString& pTitulo);
    // sem chamador: SubTitulo
    QString SubTitulo() const { return fCaptionSub; }
    void setSubTitulo(const QString& pSubTitulo);

    // Three names of the panel colour; assigning any rebuilds the caption glyphs.
    QColor Cor() const { return fCor; }
    void setCor(const QColor& pCor);
    // sem chamador: CorStart, setCorStart, CorEnd, setCorEnd
    QColor CorStart() const { return Cor(); }
    void setCorStart(const QColor& pCor) { setCor(pCor); }
    QColor CorEnd() const { return Cor(); }
    void setCorEnd(const QColor& pCor) { setCor(pCor); }

    // Any change of the title font or its colour gives the three lines the title's colour.
    // sem chamador: FontTitulo
    QFont FontTitulo() const { return fFontTitulo; }
    void setFontTitulo(const QFont& pFonte);
    // sem chamador: CorFontTitulo
    QColor CorFontTitulo() const { return fCorFontTitulo; }
    void setCorFontTitulo(const QColor& pCor);
    // sem chamador: FontSubTitulo
    QFont FontSubTitulo() const { return fFontSubTitulo; }
    void setFontSubTitulo(const QFont& pFonte);
    // sem chamador: CorFontSubTitulo
    QColor CorFontSubTitulo() const { return fCorFontSubTitulo; }
    void setCorFontSubTitulo(const QColor& pCor);

    // The window's own logo; while empty the brand logo is shown.
    // sem chamador: Logotipo
    QPixmap Logotipo() const { return fLogotipo; }
    void setLogotipo(const QPixmap& pLogo);
    // sem chamador: LogotipoVisivel
    bool LogotipoVisivel() const { return fLogotipoVisivel; }
    void setLogotipoVisivel(bool pVisivel);
    // The logo drawn now: Logotipo when set, else the brand logo (null when none is shown).
    QPixmap LogotipoExibido() const;

    // sem chamador: UsuarioSistema, setUsuarioSistema, UsuarioBD
    QString UsuarioSistema() const { return fUsuarioSistema; }
    void setUsuarioSistema(const QString& pTexto);
    QString UsuarioBD() const { return fUsuarioBD; }
    void setUsuarioBD(const QString& pTexto);
    // On: the database part of the user line stands for the launch argument. The argument itself
    // is never shown; a placeholder says that one was given.
    // sem chamador: UsuarioBDParamStr
    bool UsuarioBDParamStr() const { return fUsuarioBDParamStr; }
    void setUsuarioBDParamStr(bool pParamStr);

    // Applies a preset of colours, glyph inversion and logo; reads back always twCustom.
    // sem chamador: Tema, setTema
    TTemaWallpaper Tema() const { return twCustom; }
    void setTema(TTemaWallpaper pTema);

    // Loads the two brand logos from the resources when they are not loaded yet.
    void CarregarLogoDosResources();

    // Layout, as drawn: height of the title band, the client-area rectangle (where the window's
    // controls go), where subtitle and title start.
    int AlturaTitulo() const { return fAlturaTitulo; }
    QRect RetanguloAreaCliente() const;
    QPoint PosicaoSubTitulo() const;
    QPoint PosicaoTitulo() const;

    TBotaoFechar* BotaoFechar() const { return fBotaoFechar; }
    // sem chamador: BotaoMaximizar, BotaoMinimizar, LabelVersao, LabelNomePrograma, Grip
    TBotaoMaximizar* BotaoMaximizar() const { return fBotaoMaximizar; }
    TBotaoMinimizar* BotaoMinimizar() const { return fBotaoMinimizar; }
    QLabel* LabelVersao() const { return fLabelVersao; }
    QLabel* LabelUsuario() const { return fLabelUsuario; }
    QLabel* LabelNomePrograma() const { return fLabelNomePrograma; }
    TAreaMouseResize* Grip(TPosicao pPosicao) const { return fGrips[pPosicao]; }

    // Maximises the window, or restores it when maximised; only while the maximise button is enabled.
    void AlternarMaximizar();

    // How the window system is asked to move, resize and open the program's folder. The defaults
    // use QWindow::startSystemMove/startSystemResize and the desktop's file manager.
    // sem chamador: setMoverJanela, setRedimensionarJanela, setAbrirPastaPrograma
    void setMoverJanela(std::function<void(QWidget* pFormulario)> pMover);
    void setRedimensionarJanela(std::function<void(QWidget* pFormulario, Qt::Edges pBordas)> pRedimensionar);
    void setAbrirPastaPrograma(std::function<void(const QString& pCaminhoPrograma)> pAbrir);

    // Places buttons, lines and grips again (after size, user line, logo or extra-button changes).
    void Organizar();

signals:
    // A double click on the panel, before the window is maximised or restored.
    void duploClique();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TAreaMouseResize;
    friend class TBotaoAdicional;
    static QWidget* exigirFormulario(QWidget* pFormulario);
    void calcularAlturaTitulo();
    void montarLinhas();
    void logoAlterado();
    void fonteTituloAlterada();
    void redimensionarPor(const TAreaMouseResize& pGrip);
    int alturaBlocoTexto() const;

    QWidget* fFormParent;
    QString fCaption;
    TBotaoFechar* fBotaoFechar = nullptr;
    TBotaoMaximizar* fBotaoMaximizar = nullptr;
    TBotaoMinimizar* fBotaoMinimizar = nullptr;
    std::unique_ptr<TBotoesAdicionais> fBotoesAdicionais;
    std::unique_ptr<TAreaCliente> fAreaCliente;
    QFont fFontTitulo;
    QColor fCorFontTitulo;
    QFont fFontSubTitulo;
    QColor fCorFontSubTitulo;
    int fAlturaTitulo = 0;
    bool fInverterBotoesSistema = false;
    QLabel* fLabelVersao = nullptr;
    QLabel* fLabelUsuario = nullptr;
    QLabel* fLabelNomePrograma = nullptr;
    QPixmap fLogotipo;
    QPixmap fLogotipoIntegrador;
    QPixmap fLogotipoIntegradorTheme;
    bool fLogotipoVisivel = true;
    QString fCaptionSub;
    QString fUsuarioSistema;
    QString fUsuarioBD;
    bool fUsuarioBDParamStr = true;
    QColor fCor;
    QColor fCorLinhas;
    std::array<TAreaMouseResize*, 8> fGrips{};
    std::function<void(QWidget*)> fMoverJanela;
    std::function<void(QWidget*, Qt::Edges)> fRedimensionarJanela;
    std::function<void(const QString&)> fAbrirPastaPrograma;
};

// Puts the logged-on operator on the frame's user line, as the console's windows show it
// ("Usuário Logado: <number> - <name> | Usuário BD: <schema> | BD: <database>"); without a logon
// the line stays empty. Never the launch argument, nor its placeholder.
void mostrarUsuarioLogado(TWallpaperIntegrador& pMoldura);
