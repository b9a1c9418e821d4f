#pragma once
// Utility component: general operations on datasets, queries, dates, percentages and texts.
// Operations that need no instance are static. Real numbers are doubles; a currency value is a
// double with four decimals.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/dataset/ClientDataSet.h"
#include "platform/db/OraQuery.h"
#include "platform/db/OraSession.h"

using TClientDataSet = vtq::dataset::ClientDataSet;
using TField = vtq::dataset::Field;

// Raised by the component's own operations (AbrirQuery).
class EFuncao : public std::runtime_error {
public:
    explicit EFuncao(const QString& message);
    const QString& message() const { return message_; }

private:
    QString message_;
};

// A text that is not the number, integer or date asked for.
class EConvertError : public EFuncao {
public:
    using EFuncao::EFuncao;
};

// What the ERP routine framework's login gives the component: the ERP session, the branch
// parameter reads and the login's numbered text values.
struct TFuncaoAmbiente {
    vtq::db::OraSession* sessaoERP = nullptr;
    std::function<QString(const QString& nome, const QString& codFilial)> parametroFilial;
    std::function<QString(int numero)> valorTexto;
};

// Modal results of the custom question dialog (ui/uFuncaoDialogos.h).
enum TModalResult : int { mrNone = 0, mrCancel = 2, mrYes = 6, mrNo = 7, mrNoToAll = 13, mrYesToAll = 14 };

class TFuncao {
public:
    TFuncao();
    ~TFuncao();
    TFuncao(const TFuncao&) = delete;
    TFuncao& operator=(const TFuncao&) = delete;

    // sem chamador: DefinirAmbiente
    static void DefinirAmbiente(const TFuncaoAmbiente& ambiente);
    static TFuncaoAmbiente Ambiente();

    // ---- datasets and queries ----------------------------------------------------------------

    // Opens; on failure writes the statement to the spool directory and raises EFuncao.
    // sem chamador: AbrirQuery
    void AbrirQuery(vtq::db::OraQuery& pQuery, const QString& pRotina);
    // A closed query with an empty text on `pSessao`, owned by this component.
    // sem chamador: CriarQuery
    vtq::db::OraQuery* CriarQuery(vtq::db::OraSession* pSessao);
    // Closes the query; one created by CriarQuery is also freed and the pointer cleared.
    // sem chamador: DestruirDataSet
    void DestruirDataSet(vtq::db::OraQuery*& pDataSet);
    // sem chamador: DestruirDataSet
    template <class DS>
    void DestruirDataSet(std::unique_ptr<DS>& pDataSet) {
        if (!pDataSet) return;
        pDataSet->close();
        pDataSet.reset();
    }
    // sem chamador: ClearData
    void ClearData(TClientDataSet& Cds);
    static void CriarDataSet(TClientDataSet& Cds);
    // sem chamador: DefaultZero, CampoExiste, BuscarNomeFields
    void DefaultZero(TClientDataSet& pDTS);
    bool CampoExiste(const QString& pCampo, const TClientDataSet& pCds);
    bool CampoExiste(const QString& pCampo, const vtq::db::OraQuery& pQuery);
    QString BuscarNomeFields(TClientDataSet& pDTSLocal, bool pUsaAspas);

    template <class DS>
    using TBookmarkDe = decltype(std::declval<DS&>().bookmark());

    template <class DS>
    static bool VerificaQuery(DS* pQuery) {
        return pQuery && pQuery->isOpen() && !pQuery->isEmpty();
    }
    template <class DS>
    static void IniciaBookMark(DS* pQuery, TBookmarkDe<DS>& pBook) {
        pBook = {};
        if (!VerificaQuery(pQuery)) return;
        pBook = pQuery->bookmark();
        pQuery->disableControls();
        pQuery->first();
    }
    template <class DS>
    static void LiberaBookMark(DS* pQuery, TBookmarkDe<DS>& pBook) {
        if (!VerificaQuery(pQuery)) return;
        if (pQuery->bookmarkValid(pBook)) pQuery->gotoBookmark(pBook);
        pQuery->freeBookmark(pBook);
        pQuery->enableControls();
    }
    // sem chamador: HasRegSelecionado
    template <class DS>
    static bool HasRegSelecionado(DS* pQuery, const QString& pFieldName, bool pExibirMensagem) {
        bool result = false;
        if (VerificaQuery(pQuery)) {
            TBookmarkDe<DS> book;
            IniciaBookMark(pQuery, book);
            Restaurar<DS> restore{pQuery, book};
            for (; !pQuery->eof(); pQuery->next())
                if (pQuery->fieldByName(pFieldName).asString() == QLatin1String("S")) {
                    result = true;
                    break;
                }
        }
        if (!result && pExibirMensagem) AvisarNenhumSelecionado();
        return result;
    }
    // sem chamador: RetornaRegSelecionado
    template <class DS>
    static QString RetornaRegSelecionado(DS* pQuery, const QString& pFieldNameReturn,
                                         const QString& pFieldName) {
        QStringList values;
        if (!VerificaQuery(pQuery)) return {};
        TBookmarkDe<DS> book;
        IniciaBookMark(pQuery, book);
        Restaurar<DS> restore{pQuery, book};
        for (; !pQuery->eof(); pQuery->next())
            if (pQuery->fieldByName(pFieldName).asString() == QLatin1String("S"))
                values << pQuery->fieldByName(pFieldNameReturn).asString();
        return values.join(QLatin1Char(','));
    }

    // Column names of a table of the ERP session, in the order the catalogue returns them.
    // sem chamador: PegarColunasTabela
    static QString PegarColunasTabela(const QString& Tabela, const QStringList& RetirarColunas);
    // Data fields whose provider flags are exactly in-update and in-where.
    // sem chamador: PegarColunasTabela
    static QString PegarColunasTabela(TClientDataSet& Tabela, const QStringList& RetirarColunas);

    // ---- dates ---------------------------------------------------------------------------------

    // sem chamador: ProximoDiaUtil, DiaDaSemana, VarToDateTimeDef, ValidarData, ConsistirDatas
    QDateTime ProximoDiaUtil(const QString& pCodFilial, const QDateTime& DataAnalisada);
    QDateTime ProximoDiaUtil(const QDateTime& DataAnalisada);
    QString DiaDaSemana(const QDateTime& pData);
    static QDateTime VarToDateTimeDef(const QVariant& vValor, const QDateTime& ADefault);
    bool ValidarData(const QString& pData);
    static bool ConsistirDatas(const QDateTime& pDataInicial, const QDateTime& pDataFinal,
                               bool pIsDataObrigatoria, bool pExibeMensagem);

    // ---- numbers -------------------------------------------------------------------------------

    static double DividirValor(double pValor, double pDivisor, bool ZerarResultado);
    // sem chamador: RestoFlutuante, Indice, PercentualTransforma, PercentualToValor, PercentualAplicar,
    //     ValorToPercentual, PercentualDifEntre, SomarPercentual, SubstrairPercentual, ValidarPercentual, Diferenca
    static double RestoFlutuante(double pValor, double pDivisor);
    double Indice(double vPercentual);
    double PercentualTransforma(double pValor);
    double PercentualToValor(double vBase, double vPercentual);
    static double PercentualAplicar(double vBase, double vPercentual);
    double ValorToPercentual(double vBase, double vValor);
    double PercentualDifEntre(double vDesvio, double vMedia);
    double SomarPercentual(double vBase, double vPercentual, bool ePercentual);
    double SubstrairPercentual(double vBase, double vPercentual, bool ePercentual);
    static bool ValidarPercentual(double pValor);
    static bool ValidarPercentual(double pValor, bool pValidarAMenor, bool pValidarAMaior);
    double Diferenca(double pValor1, double pValor2);
    static double ArredondarUVenda(double nQtde, const QString& sVendaFracao, const QString& sTipoRound,
                                   bool bRetorno);
    // sem chamador: ArredondarUVendaTF, VarToFloat, VarToInteger, NVL
    static void ArredondarUVendaTF(TField nQtde, TField sVendaFracao, TField sTipoRound, bool bRetorno);
    static double VarToFloat(const QVariant& vValor);
    static int VarToInteger(const QVariant& vValor);
    QVariant NVL(const QVariant& Valor, const QVariant& Retorno);
    static bool ValorEmLista(const QVariant& Value, const QVariantList& Lista);
    // sem chamador: Em
    static bool Em(const QVariant& Base, const QVariantList& Comparacoes);

    // ---- texts ---------------------------------------------------------------------------------

    // sem chamador: AnexarErro
    void AnexarErro(QString& pListadeErro, const QString& pNovoErro);
    // A value as the program writes it: decimal comma, day/month/year (the time only when it is
    // not midnight), whole numbers in plain digits; NULL gives "".
    static QString TextoDoValor(const QVariant& pValor);
    // sem chamador: StrAddStr, SubString, ZeroaEsquerda, ZeroaDireita, RetirarCaracteres
    static QString StrAddStr(const QString& pOldStr, const QString& pSeparator, const QString& pNewStr);
    static QString SubString(const QString& Str, int Parte, const QString& Separador);
    static QString ZeroaEsquerda(const QString& pValor, int pQuantidade);
    static QString ZeroaDireita(const QString& pValor, int pQuantidade);
    QString RetirarCaracteres(const QString& pValor);
    static QString RemoveChars(const QString& Original, const QString& Chars);
    // sem chamador: SomenteNumeros
    QString SomenteNumeros(const QString& s);
    static QString Replicar(const QString& cString, int iInteger);
    // sem chamador: Preencher
    static QString Preencher(const QString& sTexto, int iEspaco, const QString& sCaracter);
    static bool Vazio(const QString& psAux);
    // sem chamador: StringListToString
    static QString StringListToString(const QStringList& pStl, const QString& pSeparador);
    static QString TrocarApelido(const QString& sItem, const QString& sOldApelido, const QString& sNewApelido);
    static void TrocarApelido(QStringList* sLista, const QString& sOldApelido, const QString& sNewApelido);
    // sem chamador: TrocaCaracterEspecial
    static QString TrocaCaracterEspecial(const QString& aTexto, bool aLimExt);
private:
    // Goes back to the bookmark and thaws the views, also when the visit raises.
    template <class DS>
    struct Restaurar {
        DS* query;
        TBookmarkDe<DS>& book;
        ~Restaurar() {
            try {
                LiberaBookMark(query, book);
            } catch (...) {
            }
        }
    };
    static void AvisarNenhumSelecionado();

    std::vector<std::unique_ptr<vtq::db::OraQuery>> queries_;
};
