// The program's language whatever the process locale (the tests run under C): the message
// service's questions answer "Sim" / "Não" with "Não" the default, Qt's own dialogs speak
// Portuguese once the start-up installed its translations, and dates and numbers take the
// Brazilian form, also in the program's file dialog. Saves pictures of a question box and of the
// file dialog.
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include "app/Programa.h"
#include "platform/dataset/ClientDataSet.h"
#include "ui/DialogMessageService.h"
#include "ui/kit/DataSetGrid.h"
#include "ui/kit/uDialogoArquivo.h"
#include "ui/uFormatoNumerico.h"

namespace {

bool traducaoInstalada() {
    return QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_pt_BR.qm"));
}

struct BotoesVistos {
    QStringList textos;
    QString padrao;
};

// Asks through the service; while the box is up, reads its buttons, saves its picture (when
// `figura` names one) and answers with Enter or a click on "Sim".
bool perguntarEResponder(bool pClicarSim, BotoesVistos& pVistos, const QString& figura = {}) {
    QTimer::singleShot(0, [&] {
        auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!caixa) {
            ADD_FAILURE() << "no question box";
            return;
        }
        for (QAbstractButton* b : caixa->buttons()) pVistos.textos << b->text();
        pVistos.padrao = caixa->defaultButton() ? caixa->defaultButton()->text() : QString();
        const QString pasta = qEnvironmentVariable("VTQ_SCREENSHOT_DIR");
        if (!figura.isEmpty() && !pasta.isEmpty()) {
            QDir().mkpath(pasta);
            caixa->grab().save(pasta + QLatin1Char('/') + figura);
        }
        QAbstractButton* sim = caixa->button(QMessageBox::Yes);
        if (pClicarSim && sim) sim->click();
        else QTest::keyClick(caixa, Qt::Key_Return);
    });
    vtq::ui::DialogMessageService servico;
    return servico.perguntar(QStringLiteral("Deseja realmente sair?"));
}

// First without Qt's translations, then after the start-up's installation: the operator's words
// either way.
TEST(Portugues, QuestionBoxSaysSimAndNaoWithNaoTheDefault) {
    for (bool instalada : {false, true}) {
        SCOPED_TRACE(instalada ? "after the start-up's installation" : "without translations");
        if (instalada) instalarPortugues();
        struct Caso {
            bool clicarSim;
            bool resposta;
        };
        for (const Caso& k : {Caso{false, false}, Caso{true, true}}) {
            BotoesVistos vistos;
            const QString figura = instalada && !k.clicarSim ? QStringLiteral("pergunta.png") : QString();
            EXPECT_EQ(perguntarEResponder(k.clicarSim, vistos, figura), k.resposta);
            vistos.textos.sort();
            EXPECT_EQ(vistos.textos, (QStringList{QStringLiteral("Não"), QStringLiteral("Sim")}));
            EXPECT_EQ(vistos.padrao, QStringLiteral("Não"));
        }
    }
    QLocale::setDefault(QLocale::c());
}

TEST(Portugues, QtDialogsSpeakPortugueseWhenTheTranslationIsInstalled) {
    if (!traducaoInstalada()) GTEST_SKIP() << "qtbase_pt_BR.qm is not installed (qt6-translations-l10n)";
    instalarPortugues();

    QFileDialog arquivo(nullptr, QStringLiteral("Exportar Dados"));
    arquivo.setOption(QFileDialog::DontUseNativeDialog);
    arquivo.setAcceptMode(QFileDialog::AcceptSave);
    auto* botoes = arquivo.findChild<QDialogButtonBox*>();
    ASSERT_NE(botoes, nullptr);
    QStringList textos;
    for (QAbstractButton* b : botoes->buttons()) textos << b->text();
    EXPECT_TRUE(textos.contains(QStringLiteral("&Salvar"))) << textos.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(textos.contains(QStringLiteral("Cancelar"))) << textos.join(QLatin1Char('|')).toStdString();

    QPrinter impressora;
    QPrintPreviewDialog previa(&impressora);
    EXPECT_NE(previa.windowTitle(), QStringLiteral("Print Preview"));
    EXPECT_FALSE(previa.windowTitle().isEmpty());
    QLocale::setDefault(QLocale::c());
}

// The program's file dialog lists a folder as "Pasta", a size with the decimal comma and a date as
// dd/MM/yyyy, though the process locale is C. Saves a picture of the dialog.
TEST(Portugues, FileDialogListsFoldersSizesAndDatesInPortuguese) {
    instalarPortugues();
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("Relatorios")));
    QFile planilha(pasta.filePath(QStringLiteral("pedidos.xlsx")));
    ASSERT_TRUE(planilha.open(QIODevice::WriteOnly));
    planilha.write(QByteArray(1536, 'x'));
    planilha.close();
    ASSERT_TRUE(planilha.open(QIODevice::Append));   // the time set after the last write
    ASSERT_TRUE(planilha.setFileTime(QDateTime(QDate(2026, 12, 16), QTime(9, 30)), QFileDevice::FileModificationTime));
    planilha.close();

    QFileDialog arquivo(nullptr, QStringLiteral("Exportar Dados"));
    vtq::ui::prepararDialogoArquivo(arquivo);
    arquivo.setAcceptMode(QFileDialog::AcceptSave);
    arquivo.setViewMode(QFileDialog::Detail);
    arquivo.setDirectory(pasta.path());
    arquivo.resize(760, 420);
    arquivo.show();
    auto* lista = arquivo.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(lista, nullptr);
    QAbstractItemModel* m = lista->model();
    // The row of a name in the listed folder, once the file system model has read it.
    const auto linha = [&](const QString& pNome) {
        for (int r = 0; r < m->rowCount(lista->rootIndex()); ++r)
            if (m->index(r, 0, lista->rootIndex()).data().toString() == pNome) return r;
        return -1;
    };
    for (int i = 0; i < 400 && (linha(QStringLiteral("Relatorios")) < 0 || linha(QStringLiteral("pedidos.xlsx")) < 0);
         ++i)
        QTest::qWait(5);
    const int rPasta = linha(QStringLiteral("Relatorios"));
    const int rArquivo = linha(QStringLiteral("pedidos.xlsx"));
    ASSERT_GE(rPasta, 0);
    ASSERT_GE(rArquivo, 0);
    const auto celula = [&](int r, int c) { return m->index(r, c, lista->rootIndex()).data().toString(); };
    EXPECT_EQ(celula(rPasta, 2), QStringLiteral("Pasta"));
    EXPECT_EQ(celula(rArquivo, 1), QStringLiteral("1,50 KiB"));
    EXPECT_EQ(celula(rArquivo, 3), QStringLiteral("16/12/2026 09:30"));
    if (traducaoInstalada()) {
        EXPECT_EQ(m->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Data de modificação"));
    }
    const QString fotos = qEnvironmentVariable("VTQ_SCREENSHOT_DIR");
    if (!fotos.isEmpty()) {
        QDir().mkpath(fotos);
        for (int c = 0; c < 4; ++c) lista->resizeColumnToContents(c);
        EXPECT_TRUE(arquivo.grab().save(fotos + QStringLiteral("/dialogo_arquivo.png")));
    }
    QLocale::setDefault(QLocale::c());
}

// What the screens show once the start-up ran, though the process locale is C.
TEST(Portugues, DatesAndNumbersInTheBrazilianForm) {
    QLocale::setDefault(QLocale::c());
    instalarPortugues();
    const QLocale local;
    EXPECT_EQ(local.toString(119.8, 'f', 2), QStringLiteral("119,80"));
    EXPECT_EQ(TFormatoNumerico::Exibir(1119.8, 2), QStringLiteral("1.119,80"));
    EXPECT_EQ(local.toString(QDate(2026, 12, 16), QLocale::ShortFormat), QStringLiteral("16/12/2026"));

    vtq::dataset::ClientDataSet ds;
    ds.fieldDefs = {{"VLTOTAL", vtq::dataset::FieldType::Float}};
    ds.createDataSet();
    ds.appendRecord({119.8});
    vtq::ui::DataSetTableModel m(&ds);
    vtq::ui::GridColumn c;
    c.fieldName = QStringLiteral("VLTOTAL");
    m.addColumn(c);
    TFormatoNumerico::FormatarColunasEx(m, {0}, 2);
    EXPECT_EQ(m.data(m.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("119,80"));

    QDoubleSpinBox editor;
    editor.setRange(0, 1e6);
    TFormatoNumerico::FormatarComponentesEx({&editor}, 2);
    editor.setValue(1119.8);
    EXPECT_EQ(editor.text(), QStringLiteral("1.119,80"));
    QLocale::setDefault(QLocale::c());
}

}  // namespace
