/*
 * Turns per-origin decimal places into number pictures and applies them. TNumCasasDecimais holds
 * the places, filled from a FonteCasasDecimais, and maps an origin letter to a count.
 * TFormatoNumerico creates that holder on first use and passes the chosen count to the Ex
 * functions, which format spin boxes, grid columns or string lists. Money columns of read-only
 * grids get a fixed two-place Brazilian text instead.
 */
#include "ui/uFormatoNumerico.h"

#include <QDoubleSpinBox>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>

#include <algorithm>

#include "core/funcao/uFuncao.h"
#include "core/uCentavos.h"
#include "ui/kit/DataSetGrid.h"

void TNumCasasDecimais::Preencher(const FonteCasasDecimais& f) {
    // fProducao is not set here, so it keeps its 0.
    fPrecoVenda = f.NumCasasDecPrVenda();
    fEstoque = f.NumCasasDecEstoque();
    fCusto = f.NumCasasDecCusto();
    fInventario = f.NumCasasDecInventario();
}

int TNumCasasDecimais::DaOrigem(QChar pOrigem) const {
    switch (pOrigem.unicode()) {
    case 'V': return fPrecoVenda;
    case 'E': return fEstoque;
    case 'C': return fCusto;
    case 'I': return fInventario;
    case 'P': return fProducao;
    // The match is case-sensitive: 'v' is not 'V' and also gives 2.
    default: return 2;
    }
}

TNumCasasDecimais& TFormatoNumerico::NumCasasDecimais() {
    // Created on first use, so every origin letter it knows gives 0 places until Preencher is
    // called on it.
    if (!fNumCasasDecimais) fNumCasasDecimais = std::make_unique<TNumCasasDecimais>();
    return *fNumCasasDecimais;
}

QString TFormatoNumerico::FormatoExibicao(int n) {
    // A negative n counts as 0: 3 gives ",0.000" and 0 gives ",0.".
    return QStringLiteral(",0.") + QString(qMax(0, n), QLatin1Char('0'));
}

QString TFormatoNumerico::FormatoEdicao(int n) {
    return QStringLiteral(",#.") + QString(qMax(0, n), QLatin1Char('#'));
}

QString TFormatoNumerico::Exibir(double pValor, int n, const QLocale& loc) {
    QLocale l = loc;
    // Clears OmitGroupSeparator so thousands are grouped even when loc had it set. Example: 1234.5
    // with n 2 in pt_BR gives "1.234,50".
    l.setNumberOptions(l.numberOptions() & ~QLocale::OmitGroupSeparator);
    return l.toString(pValor, 'f', qMax(0, n));
}

bool TFormatoNumerico::Dinheiro(const QString& pCampo) {
    static const QStringList prefixos{QStringLiteral("Prç. "), QStringLiteral("Vlr. "), QStringLiteral("PVENDA"),
                                      QStringLiteral("PTABELA"), QStringLiteral("POFERTA"), QStringLiteral("VL")};
    // The prefix match ignores case, so "VLTOTAL" and "vl_item" both count as money.
    return std::any_of(prefixos.begin(), prefixos.end(),
                       [&](const QString& p) { return pCampo.startsWith(p, Qt::CaseInsensitive); });
}

std::function<QString(const QVariant&)> TFormatoNumerico::TextoDaColuna(const QString& pCampo) {
    if (!Dinheiro(pCampo)) return &TFuncao::TextoDoValor;
    return [](const QVariant& v) {
        bool ok = false;
        const double d = v.toDouble(&ok);
        // A null or non-numeric value keeps the plain text. A number passes through
        // uCentavos::emCentavos before it is shown.
        return v.isNull() || !ok ? TFuncao::TextoDoValor(v)
                                 : Exibir(uCentavos::emCentavos(d), 2, QLocale(QLocale::Portuguese, QLocale::Brazil));
    };
}

namespace {

// After any key, a blank editor holds 0 rather than its old value.
class ZeroQuandoVazio : public QObject {
public:
    static constexpr const char* Nome = "vtqZeroQuandoVazio";
    explicit ZeroQuandoVazio(QObject* parent) : QObject(parent) { setObjectName(QLatin1String(Nome)); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // It acts on key release, when the key has already changed the text. It returns false
        // below so the key still reaches the editor.
        if (e->type() == QEvent::KeyRelease) {
            auto* box = qobject_cast<QDoubleSpinBox*>(o);
            // cleanText drops the prefix and suffix, so a box showing only those counts as blank.
            if (box && box->cleanText().trimmed().isEmpty()) box->setValue(0);
        }
        return false;
    }
};

void formatar(QObject* c, int n) {
    if (auto* box = qobject_cast<QDoubleSpinBox*>(c)) {
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box->setGroupSeparatorShown(true);
        box->setDecimals(qMax(0, n));
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);
        // found by name: the class has no meta-object of its own to be found by
        if (!box->findChild<QObject*>(QLatin1String(ZeroQuandoVazio::Nome), Qt::FindDirectChildrenOnly)) {
            // the filter's parent is the editor: it goes with it and is installed once
            box->installEventFilter(new ZeroQuandoVazio(box));
        }
    }
}

}  // namespace

void TFormatoNumerico::FormatarComponentes(const QList<QObject*>& pComponentes, QChar pOrigem) {
    FormatarComponentesEx(pComponentes, NumCasasDecimais().DaOrigem(pOrigem));
}

void TFormatoNumerico::FormatarComponentesEx(const QList<QObject*>& pComponentes, int n) {
    for (QObject* c : pComponentes)
        if (c) formatar(c, n);
}

void TFormatoNumerico::FormatarColunas(vtq::ui::DataSetTableModel& g, const QList<int>& cols, QChar pOrigem) {
    FormatarColunasEx(g, cols, NumCasasDecimais().DaOrigem(pOrigem));
}

void TFormatoNumerico::FormatarColunasEx(vtq::ui::DataSetTableModel& g, const QList<int>& cols, int n) {
    for (int i : cols) {
        // Indexes outside 0 to columnCountAll()-1 are skipped.
        if (i < 0 || i >= g.columnCountAll()) continue;
        vtq::ui::GridColumn& c = g.column(i);
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        // Only displayText changes; a non-numeric value shows its plain text. The single refresh
        // after the loop updates all the columns at once.
        c.displayText = [n](const QVariant& v) {
            bool ok = false;
            const double d = v.toDouble(&ok);
            return ok ? Exibir(d, n) : v.toString();
        };
    }
    g.refresh();
}

void TFormatoNumerico::FormatarStrings(QStringList& psStrings, QChar pOrigem) {
    FormatarStringsEx(psStrings, NumCasasDecimais().DaOrigem(pOrigem));
}

void TFormatoNumerico::FormatarStringsEx(QStringList& psStrings, int n) {
    // Every string is replaced by the picture, whatever it held: with n 2, each string becomes
    // ",0.00".
    for (QString& s : psStrings) s = FormatoExibicao(n);
}
