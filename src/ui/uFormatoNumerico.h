#pragma once
// Numeric display formats: the login's decimal places per origin letter become display pictures
// (",0.00") and edit pictures (",#.##"), applied to numeric editors and grid columns or handed
// out as strings.
//
// Origins: V sale price, E stock, C cost, I inventory, P production (never filled, 0 places);
// any other letter means 2 places. The places come through FonteCasasDecimais, so this unit does
// not depend on the login module.

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class QObject;
class QWidget;

namespace vtq::ui {
class DataSetTableModel;
}

// Where the logged-in user's decimal places come from (the login module implements it).
class FonteCasasDecimais {
public:
    virtual ~FonteCasasDecimais() = default;
    virtual int NumCasasDecPrVenda() const = 0;
    virtual int NumCasasDecEstoque() const = 0;
    virtual int NumCasasDecCusto() const = 0;
    virtual int NumCasasDecInventario() const = 0;
};

struct TNumCasasDecimais {
    int fPrecoVenda = 0;
    int fEstoque = 0;
    int fCusto = 0;
    int fInventario = 0;
    int fProducao = 0;

    // sem chamador: Preencher
    void Preencher(const FonteCasasDecimais& f);
    int DaOrigem(QChar pOrigem) const;
};

class TFormatoNumerico {
public:
    TNumCasasDecimais& NumCasasDecimais();

    static QString FormatoExibicao(int pNumCasasDecimais);   // ",0." + n x "0"
    // sem chamador: FormatoEdicao
    static QString FormatoEdicao(int pNumCasasDecimais);     // ",#." + n x "#"
    // A value shown with a display picture: grouped thousands, n decimals, separators of `loc`.
    static QString Exibir(double pValor, int pNumCasasDecimais, const QLocale& loc = QLocale());

    void FormatarComponentes(const QList<QObject*>& pComponentes, QChar pOrigemCasaDecimal);
    // By kind: a QDoubleSpinBox becomes a right-aligned currency editor with n places whose blank
    // text turns 0 after a key; any other object is left unchanged.
    static void FormatarComponentesEx(const QList<QObject*>& pComponentes, int pNumCasasDecimais);

    // Grid columns: numbers right-aligned with grouped thousands and n decimals in the display
    // (the editor still sees the plain value). Columns out of range are skipped.
    // sem chamador: FormatarColunas
    void FormatarColunas(vtq::ui::DataSetTableModel& pGrade, const QList<int>& pColunas, QChar pOrigemCasaDecimal);
    static void FormatarColunasEx(vtq::ui::DataSetTableModel& pGrade, const QList<int>& pColunas, int pNumCasasDecimais);

    // What a read-only grid shows for a field: money (the ERP's price and value fields, and the
    // "Prç. ..." and "Vlr. ..." columns of the screens' queries) with grouped thousands and two
    // places in Brazilian Portuguese ("1.119,80"), rounded as uCentavos::emCentavos, any other
    // value as TFuncao::TextoDoValor.
    static std::function<QString(const QVariant&)> TextoDaColuna(const QString& pCampo);
    // Whether the field is money by that rule.
    static bool Dinheiro(const QString& pCampo);

    void FormatarStrings(QStringList& psStrings, QChar pOrigemCasaDecimal);
    static void FormatarStringsEx(QStringList& psStrings, int pNumCasasDecimais);

private:
    std::unique_ptr<TNumCasasDecimais> fNumCasasDecimais;
};
