// The period picker: its periods seen from fixed days, its menu over two date edits (context menu
// and F2), and date edits left empty.
#include <QApplication>
#include <QContextMenuEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "ui/kit/TPopupDate.h"

using vtq::ui::TDataEdit;
using vtq::ui::TPopupDate;
using Periodo = TPopupDate::Periodo;

namespace {

// Intervalo returns the start and end of a period seen from hoje. dias matters only for
// UltimosDias.
TEST(PopupDate, PeriodsSeenFromAFixedDay) {
    struct Caso {
        const char* nome;
        Periodo periodo;
        QDate hoje;
        int dias;
        QDate inicio, fim;
    };
    // Last N days includes today. 3 days from Dec 16 starts on Dec 14, and 15 days from March 5,
    // 2026 is 5 March days plus Feb 19–28. Last month from March 31 ends on Feb 28.
    const Caso casos[] = {
        {"today", Periodo::Hoje, {2026, 12, 16}, 15, {2026, 12, 16}, {2026, 12, 16}},
        {"yesterday across a year", Periodo::Ontem, {2027, 1, 1}, 15, {2026, 12, 31}, {2026, 12, 31}},
        {"last 3 days, today included", Periodo::UltimosDias, {2026, 12, 16}, 3, {2026, 12, 14}, {2026, 12, 16}},
        {"last 15 days across a month", Periodo::UltimosDias, {2026, 3, 5}, 15, {2026, 2, 19}, {2026, 3, 5}},
        {"last 1 day", Periodo::UltimosDias, {2026, 12, 16}, 1, {2026, 12, 16}, {2026, 12, 16}},
        {"this month, leap February", Periodo::EsteMes, {2028, 2, 10}, 15, {2028, 2, 1}, {2028, 2, 29}},
        {"this month on its last day", Periodo::EsteMes, {2026, 12, 31}, 15, {2026, 12, 1}, {2026, 12, 31}},
        {"last month across a year", Periodo::MesAnterior, {2027, 1, 20}, 15, {2026, 12, 1}, {2026, 12, 31}},
        {"last month from the 31st", Periodo::MesAnterior, {2026, 3, 31}, 15, {2026, 2, 1}, {2026, 2, 28}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        const auto [inicio, fim] = TPopupDate::Intervalo(k.periodo, k.hoje, k.dias);
        EXPECT_EQ(inicio, k.inicio);
        EXPECT_EQ(fim, k.fim);
    }
}

TEST(PopupDate, EditsMayStayEmpty) {
    TDataEdit e;
    EXPECT_TRUE(e.Vazio());
    EXPECT_EQ(e.Data(), std::nullopt);
    e.setData(QDate(2026, 2, 3));
    // Dates are shown as dd/MM/yyyy.
    EXPECT_EQ(e.text(), QStringLiteral("03/02/2026"));
    EXPECT_FALSE(e.Vazio());
    EXPECT_EQ(e.Data(), QDate(2026, 2, 3));
    e.setData(std::nullopt);
    EXPECT_TRUE(e.Vazio());
    EXPECT_EQ(e.Data(), std::nullopt);

    // Typing: only digits enter; a date not complete or not real is no date but not empty.
    struct Caso {
        const char* teclas;
        std::optional<QDate> data;
        bool vazio;
    };
    // Eight digits give a full date and letters enter nothing. "3112" is an incomplete date, and
    // 31 February is not a real one.
    const Caso casos[] = {
        {"31122026", QDate(2026, 12, 31), false},
        {"ab/cd", std::nullopt, true},
        {"3112", std::nullopt, false},
        {"31022026", std::nullopt, false},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.teclas);
        // The edit is cleared and the cursor put at 0, so typing fills the field from its start.
        e.clear();
        e.setCursorPosition(0);
        QTest::keyClicks(&e, QString::fromLatin1(k.teclas));
        EXPECT_EQ(e.Data(), k.data);
        EXPECT_EQ(e.Vazio(), k.vazio);
    }
}

// A shown form holding two date edits, plus a picker that is not part of the form.
struct Tela {
    QWidget form;
    TDataEdit* inicial;
    TDataEdit* final_;
    TPopupDate picker;
    Tela() {
        auto* l = new QVBoxLayout(&form);
        inicial = new TDataEdit(&form);
        final_ = new TDataEdit(&form);
        l->addWidget(inicial);
        l->addWidget(final_);
        form.show();
    }
};

TEST(PopupDate, MenuFillsBothEditsAndKeepsThemEmptyWithoutDefault) {
    Tela t;
    t.picker.UltimosDias = 3;
    // Associar without DataPadrao leaves both edits empty.
    t.picker.Associar(t.inicial, t.final_);
    EXPECT_TRUE(t.inicial->Vazio()) << "no default date";
    EXPECT_TRUE(t.final_->Vazio());

    QMenu* m = t.picker.Menu();
    QStringList textos;
    for (QAction* a : m->actions()) textos << a->text();
    // The menu's order follows the Periodo values 0…4, so Periodo(i) matches action i below.
    EXPECT_EQ(textos, (QStringList{"Hoje", "Ontem", "Últimos 3 dias", "Este mês", "Mês anterior"}));

    const QDate hoje = QDate::currentDate();
    for (int i = 0; i < m->actions().size(); ++i) {
        SCOPED_TRACE(i);
        const auto esperado = TPopupDate::Intervalo(Periodo(i), hoje, 3);
        m->actions()[i]->trigger();
        EXPECT_EQ(t.inicial->Data(), esperado.first);
        EXPECT_EQ(t.final_->Data(), esperado.second);
    }

    // The entry's text follows a later change of the day count.
    t.picker.UltimosDias = 15;
    // exec runs the menu's own loop, so a zero-delay close lets it return. Opening the menu
    // refreshes the entry's text.
    QTimer::singleShot(0, m, [m] { m->close(); });
    m->exec(QPoint(0, 0));
    EXPECT_EQ(m->actions()[2]->text(), QStringLiteral("Últimos 15 dias"));
}

TEST(PopupDate, DefaultDateAndTheWaysToOpenTheMenu) {
    Tela t;
    // DataPadrao set before Associar fills both edits.
    t.picker.DataPadrao = QDate(2026, 12, 1);
    t.picker.Associar(t.inicial, t.final_);
    EXPECT_EQ(t.inicial->Data(), QDate(2026, 12, 1));
    EXPECT_EQ(t.final_->Data(), QDate(2026, 12, 1));

    QMenu* m = t.picker.Menu();
    int abertos = 0;
    // Each call arms one timer that counts the menu if it is visible and then closes it. It must
    // be armed before each opening, because the opening call blocks in the menu's loop.
    auto fechar = [&] {
        QTimer::singleShot(0, m, [&] {
            if (m->isVisible()) ++abertos;
            m->close();
        });
    };
    fechar();
    QTest::keyClick(t.final_, Qt::Key_F2);
    fechar();
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(2, 2), t.inicial->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(t.inicial, &menu);
    EXPECT_EQ(abertos, 2);

    // An edit no longer attached keeps its own menu.
    Tela outra;
    // After reattaching to the other pair, F2 on t.final_ no longer opens the picker's menu. The
    // armed timer fires during processEvents with the menu closed, so the count stays 2.
    t.picker.Associar(outra.inicial, outra.final_);
    fechar();
    QTest::keyClick(t.final_, Qt::Key_F2);
    QCoreApplication::processEvents();
    EXPECT_EQ(abertos, 2);
    m->close();
}

}  // namespace
