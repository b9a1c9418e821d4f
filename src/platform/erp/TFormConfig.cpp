/*
 * Stores named layout texts in one INI file per user matricula, inside a group named from the
 * program and routine code. Every call opens a fresh QSettings on that file, so a read sees what
 * an earlier call synced. Group and key names are percent-encoded on the way in and decoded when
 * listed.
 */
#include "platform/erp/TFormConfig.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace vtq::erp {

namespace {

// QSettings reads "/" as a group separator and drops some characters from keys: the name goes in
// percent-encoded, so every text round-trips and two names never share a key.
QString chave(const QString& pNome) { return QString::fromLatin1(pNome.toUtf8().toPercentEncoding()); }
// Reverses chave: the key's Latin-1 text is percent-decoded back to UTF-8, so a name "a/b" stored
// as "a%2Fb" lists again as "a/b".
QString nomeDaChave(const QString& pChave) { return QString::fromUtf8(QByteArray::fromPercentEncoding(pChave.toLatin1())); }

}  // namespace

TFormConfig::TFormConfig(const QString& pNomeRotina, int pMatricula, const TPCLinguas* pLinguas,
                         QObject* pJanelaPrincipal)
    : Matricula(pMatricula), nomeRotina_(pNomeRotina), linguas_(pLinguas), janela_(pJanelaPrincipal) {}

QString TFormConfig::Arquivo() const {
    const QString pasta = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(pasta).filePath(QStringLiteral("vtq/FormConfig_%1.ini").arg(Matricula));
}

QString TFormConfig::grupo() const {
    // The program name and routine code are joined by '_' and then encoded, so changing Rotina
    // later moves every read and write to another group.
    return chave(nomeRotina_ + QLatin1Char('_') + Rotina);
}

bool TFormConfig::SalvarLayout(const QString& pNome, const QString& pLayout) {
    // The folder is created before writing, so a first save in a fresh profile finds its path.
    QDir().mkpath(QFileInfo(Arquivo()).absolutePath());
    QSettings ini(Arquivo(), QSettings::IniFormat);
    ini.beginGroup(grupo());
    ini.setValue(chave(pNome), pLayout);
    ini.endGroup();
    ini.sync();
    // sync() writes the file out first, so status() here reflects this write.
    return ini.status() == QSettings::NoError;
}

QString TFormConfig::CarregarLayout(const QString& pNome) const {
    QSettings ini(Arquivo(), QSettings::IniFormat);
    ini.beginGroup(grupo());
    return ini.value(chave(pNome)).toString();
}

bool TFormConfig::ExisteLayout(const QString& pNome) const {
    QSettings ini(Arquivo(), QSettings::IniFormat);
    ini.beginGroup(grupo());
    return ini.contains(chave(pNome));
}

bool TFormConfig::RemoverLayout(const QString& pNome) {
    QSettings ini(Arquivo(), QSettings::IniFormat);
    ini.beginGroup(grupo());
    const bool havia = ini.contains(chave(pNome));
    ini.remove(chave(pNome));
    ini.endGroup();
    ini.sync();
    // Answers false when nothing was stored under the name, even though the write itself
    // succeeded.
    return havia && ini.status() == QSettings::NoError;
}

QStringList TFormConfig::Layouts() const {
    QSettings ini(Arquivo(), QSettings::IniFormat);
    ini.beginGroup(grupo());
    QStringList nomes;
    // childKeys lists only this group's direct keys. sort() then orders the decoded names
    // case-sensitively.
    for (const QString& k : ini.childKeys()) nomes << nomeDaChave(k);
    nomes.sort();
    return nomes;
}

}  // namespace vtq::erp
