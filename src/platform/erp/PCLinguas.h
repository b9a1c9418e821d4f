#pragma once
// The framework's translated message service as the screens call it: Questionar (Yes/No, No is
// the default answer), Atencao, Informar, Exclamar, each shown through the process-wide message
// service. The routine's texts are written in the installation's language, so translating a text
// or a window leaves it as it is; properties set on the service are kept for whoever reads them.

#include <QObject>
#include <QString>
#include <map>

namespace vtq::erp {

class TPCLinguas {
public:
    bool Questionar(const QString& pTexto, const QString& pTitulo = {}) const;
    void Atencao(const QString& pTexto, const QString& pTitulo = {}) const;
    void Informar(const QString& pTexto, const QString& pTitulo = {}) const;
    void Exclamar(const QString& pTexto, const QString& pTitulo = {}) const;
    void Erro(const QString& pTexto, const QString& pTitulo = {}) const;

    QString Traduzir(const QString& pTexto) const { return pTexto; }
    void Internacionalizar(QObject*) const {}
    void TraduzirComponente(QObject*) const {}

    void SetPropriedadePCNac(const QString& pNome, const QString& pValor) { propriedades_[pNome] = pValor; }
    // sem chamador: PropriedadePCNac
    QString PropriedadePCNac(const QString& pNome) const;

private:
    std::map<QString, QString> propriedades_;
};

}  // namespace vtq::erp
