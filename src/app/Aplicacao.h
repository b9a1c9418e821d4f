#pragma once
// The application object: the mode from the first argument, one running instance per mode, the
// process-wide instances in their fixed order (the last created destroyed first). Qt Core only:
// the program adds the screen modules and the windows through criar(), the headless tools don't.

#include <QMetaObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "core/InstallSettings.h"
#include "platform/vcl/TDataModule.h"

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
    // clears it again at teardown.
    template <class T, class... A>
    T* criar(T*& global, A&&... args);

    // Class names in creation order (windows included).
    // sem chamador: ordemCriacao
    const std::vector<QString>& ordemCriacao() const { return ordem_; }
    // Called with each class name as it is created (start-up tracing).
    std::function<void(const QString&)> aoCriar;

private:
    void registrar(const QString& nome);

    QStringList argumentos_;
    InstallSettings configuracao_;
    TModo modo_;
    std::vector<std::function<void()>> destruir_;   // in creation order; run backwards
    std::vector<QString> ordem_;
};

template <class T, class... A>
T* TAplicacao::criar(T*& global, A&&... args) {
    auto* p = new T(std::forward<A>(args)...);
    global = p;
    destruir_.push_back([&global, p] {
        global = nullptr;
        delete p;
    });
    if constexpr (std::is_base_of_v<TDataModule, T>)
        registrar(p->className());
    else
        registrar(QString::fromLatin1(T::staticMetaObject.className()));
    return p;
}

// Process arguments without the program name, as the operating system gave them (Qt's
// application object filters out its own options, such as -reverse, from what it keeps).
QStringList argumentosDoProcesso(int argc, char** argv);

// The HTTP client's transport settings from the installation's settings, for the calls to come.
void aplicarConfiguracaoHttp(const InstallSettings& cfg);
