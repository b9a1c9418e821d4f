// Focus colouring and Enter / arrows as Tab, with key events sent through the application.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>
#include <stdexcept>

#include "ui/UControleObj.h"

namespace {

// The focus colour as a QColor; Defaults shows it is the same value that Cor() reports as
// 15717318.
const QColor corFoco(198, 211, 239);

// Test window whose widgets are all children of form, so they are deleted with it; the default Tab
// chain follows their construction order: a, tag3, amarelo, proprio, memo, memoSemEnter, botao,
// ultimo.
struct Janela {
    QWidget form;
    QLineEdit* a = new QLineEdit(&form);
    QLineEdit* tag3 = new QLineEdit(&form);
    QLineEdit* amarelo = new QLineEdit(&form);
    QLineEdit* proprio = new QLineEdit(&form);
    QPlainTextEdit* memo = new QPlainTextEdit(&form);
    QPlainTextEdit* memoSemEnter = new QPlainTextEdit(&form);
    QPushButton* botao = new QPushButton(QStringLiteral("OK"), &form);
    QLineEdit* ultimo = new QLineEdit(&form);
    TControleObj* controle;

    Janela() {
        auto* l = new QVBoxLayout(&form);
        for (QWidget* w : std::initializer_list<QWidget*>{a, tag3, amarelo, proprio, memo, memoSemEnter, botao, ultimo})
            l->addWidget(w);
        tag3->setProperty("Tag", 3);
        QPalette p = amarelo->palette();
        p.setColor(QPalette::Base, Qt::yellow);
        amarelo->setPalette(p);
        proprio->setProperty("TrataTeclas", true);
        memoSemEnter->setProperty("WantReturns", false);
        // Attached after the properties are set, so the controller sees Tag, TrataTeclas and
        // WantReturns on the widgets as the tests expect.
        controle = TControleObj::Anexar(&form);
        form.show();
        // Focus and key events only reach the widgets once the window is active; EXPECT is used
        // because gtest ASSERT macros cannot run in a constructor.
        QApplication::setActiveWindow(&form);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    void focar(QWidget* w) {
        w->setFocus(Qt::OtherFocusReason);
        // Delivers the pending focus events so colour and font are already applied when the caller
        // checks them.
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), w);
    }
};

// The widget's own Base colour, compared against janela(), which is what the application palette
// gives that widget.
QColor base(const QWidget* w) { return w->palette().color(QPalette::Base); }
QColor janela(const QWidget* w) { return QApplication::palette(w).color(QPalette::Base); }

TEST(ControleObj, Defaults) {
    TControleObj c;
    // 15717318 is 0xEFD3C6, read as BGR: red 0xC6=198, green 0xD3=211, blue 0xEF=239, which is
    // corFoco.
    EXPECT_EQ(c.Cor(), 15717318);
    EXPECT_EQ(c.CorQt(), corFoco);
    EXPECT_FALSE(c.ControleSetas());
}

TEST(ControleObj, FocusedControlIsColouredAndBold) {
    Janela j;
    j.focar(j.a);
    EXPECT_EQ(base(j.a), corFoco);
    EXPECT_TRUE(j.a->font().bold());
    EXPECT_EQ(base(j.ultimo), janela(j.ultimo));
    EXPECT_FALSE(j.ultimo->font().bold());

    j.focar(j.ultimo);
    EXPECT_EQ(base(j.a), janela(j.a)) << "the control that lost the focus returns to the window colour";
    EXPECT_FALSE(j.a->font().bold());
    EXPECT_EQ(base(j.ultimo), corFoco);

    // Tag 3 and a colour of the window's own keep their colour and font
    for (QWidget* w : {static_cast<QWidget*>(j.tag3), static_cast<QWidget*>(j.amarelo)}) {
        // Taken before focusing, so the check proves focus changed nothing for a Tag 3 widget or
        // one with its own Base colour.
        const QColor antes = base(w);
        j.focar(w);
        EXPECT_EQ(base(w), antes) << w->metaObject()->className();
        EXPECT_FALSE(w->font().bold());
    }
    EXPECT_EQ(base(j.amarelo), QColor(Qt::yellow));
}

TEST(ControleObj, ColourFollowsCor) {
    Janela j;
    // Puts ultimo in the old focus colour before Cor changes, then moves the focus away from it.
    j.focar(j.ultimo);
    // BGR 0x0000FF puts 0xFF in the red byte and zero in green and blue, so the next focused
    // control must show QColor(255, 0, 0).
    j.controle->setCor(0x0000FF);  // red in the BGR value
    j.focar(j.a);
    EXPECT_EQ(base(j.a), QColor(255, 0, 0));
    // a control painted the old colour counts as coloured by its window once Cor changes
    EXPECT_EQ(base(j.ultimo), corFoco);
}

// Where the focus is after Enter (or an arrow) in each control.
TEST(ControleObj, EnterMovesLikeTab) {
    Janela j;
    struct Caso { QWidget* de; Qt::Key tecla; QWidget* para; const char* porque; };
    const Caso casos[] = {
        {j.a, Qt::Key_Return, j.tag3, "an edit moves on"},
        {j.a, Qt::Key_Enter, j.tag3, "the keypad Enter too"},
        {j.proprio, Qt::Key_Return, j.proprio, "a control with its own key handling keeps Enter"},
        {j.memo, Qt::Key_Return, j.memo, "a memo that wants returns keeps Enter"},
        {j.memoSemEnter, Qt::Key_Return, j.botao, "a memo without returns moves on"},
        {j.botao, Qt::Key_Return, j.botao, "a push button keeps Enter"},
        {j.a, Qt::Key_Down, j.a, "arrows stay arrows while ControleSetas is off"},
    };
    for (const Caso& c : casos) {
        j.focar(c.de);
        // Sent to whatever holds focus, so a key the controller turns into a focus move is seen
        // the same way a real keystroke would be.
        QTest::keyClick(QApplication::focusWidget(), c.tecla);
        EXPECT_EQ(QApplication::focusWidget(), c.para) << c.porque;
    }
    // Only memo kept its Return and gained one line break; memoSemEnter's Return became a move, so
    // it stays empty.
    EXPECT_EQ(j.memo->toPlainText(), QStringLiteral("\n")) << "the memo got its line";
    EXPECT_TRUE(j.memoSemEnter->toPlainText().isEmpty());
}

TEST(ControleObj, OpenDropDownKeepsEnter) {
    Janela j;
    auto* combo = new QComboBox(&j.form);
    combo->addItems({QStringLiteral("um"), QStringLiteral("dois")});
    j.form.layout()->addWidget(combo);
    j.focar(combo);
    combo->showPopup();
    QAbstractItemView* lista = combo->view();
    ASSERT_TRUE(lista->isVisible());
    // Row 1 is "dois"; the Return must choose it and close the list instead of moving the focus.
    lista->setCurrentIndex(lista->model()->index(1, 0));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(combo->currentIndex(), 1) << "Enter picked the item";
    EXPECT_FALSE(lista->isVisible());
}

TEST(ControleObj, ArrowsMoveWhenAsked) {
    Janela j;
    j.controle->setControleSetas(true);
    j.focar(j.tag3);
    // With ControleSetas on, Down acts like Tab: tag3 to amarelo; then two Ups walk back to tag3
    // and a.
    QTest::keyClick(j.tag3, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), j.amarelo);
    QTest::keyClick(j.amarelo, Qt::Key_Up);
    QTest::keyClick(j.tag3, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), j.a);
    EXPECT_EQ(base(j.a), corFoco) << "the colour follows the moved focus";
}

TEST(ControleObj, EnterAsTabOffLeavesKeysAlone) {
    Janela j;
    j.controle->EnterAsTab(false);
    j.focar(j.a);
    QTest::keyClick(j.a, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), j.a);
    j.controle->EnterAsTab(true);
    // If the hook were installed twice, a single Enter would move two steps, from a to amarelo
    // instead of tag3.
    j.controle->EnterAsTab(true);  // a second install is the same hook
    QTest::keyClick(j.a, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), j.tag3) << "one move per Enter";
}

}  // namespace
