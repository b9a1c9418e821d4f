#pragma once
// The application object: the mode from the first argument, one running instance per mode, the
// process-wide instances in their fixed order (the last created destroyed first). Qt Core only:
// the program adds the screen modules and the windows through criar(), the headless tools don't.

#include <QStringList>

#include <functional>
#include <vector>

#include "app/ModulosGlobais.h"
#include "core/InstallSettings.h"

enum class TModo { Automatico, Interativo };

class TAplicacao {
public:
    static TModo modoDe(const QStringList& argumentos);   // argumentos without the program name
    static QString nomeMutex(TModo modo);

    TAplicacao(const QStringList& argumentos, const InstallSettings& configuracao);
    ~TAplicacao();   // destroys the instances, the last created first

    TModo modo() const { return modo_; }
    const QStringList& argumentos() const { return argumentos_; }
    const InstallSettings& configuracao() const { return configuracao_; }

    // TdmRotina ... TdmCategories in their order; criarModulosDeTela runs where TdmDados belongs.
    void criarDataModules();
    std::function<void(TAplicacao&)> criarModulosDeTela;

    // Creates one process-wide instance, sets its global before anything later is created and
    // gives it back its previous value at teardown.
    template <class T, class... A>
    T* criar(T*& global, A&&... args) {
        return modulos_.criar(global, std::forward<A>(args)...);
    }

    // Class names in creation order (windows included).
    // sem chamador: ordemCriacao
    const std::vector<QString>& ordemCriacao() const { return modulos_.ordemCriacao(); }
    // Called with each class name as it is created (start-up tracing).
    std::function<void(const QString&)> aoCriar;

private:
    QStringList argumentos_;
    InstallSettings configuracao_;
    TModo modo_;
    TModulosGlobais modulos_;   // the last member: its instances go before the settings
};

// Process arguments without the program name, as the operating system gave them (Qt's
// application object filters out its own options, such as -reverse, from what it keeps).
QStringList argumentosDoProcesso(int argc, char** argv);

// The HTTP client's transport settings from the installation's settings, for the calls to come;
// the CA file is read here, once, and the calls trust what was read. Returns why the configured CA
// file is refused (missing, unreadable, not a regular file, or another user could change it; every
// call then fails), empty when it is not.
QString aplicarConfiguracaoHttp(const InstallSettings& cfg);
