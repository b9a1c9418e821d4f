#pragma once
// The process-wide instances in the program's order: each one is created, its global set before
// anything later is created, and at destruction the last created goes first, its global getting
// back the value it had before. Options choose how far the routine's modules go; hooks run
// before the configuration loads and where the screen modules belong. Qt Core only.

#include <QMetaObject>
#include <QStringList>

#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

#include "platform/db/OraSession.h"
#include "platform/vcl/TDataModule.h"

class TModulosGlobais;

// How far the routine's modules go; each step includes the ones before it.
enum class TAlcanceModulos {
    Rotina,       // dmRotina
    Plataforma,   // + dmPlataforma, which loads the configuration
    Http,         // + dmApiNetHTTP, resolving endpoints through dmPlataforma
    Filas,        // + the queues' data modules: the program's set
};

struct TOpcoesModulos {
    TOpcoesModulos(const vtq::db::ConnectionSettings& pConexao = {}, TAlcanceModulos pAlcance = TAlcanceModulos::Filas)
        : conexao(pConexao), alcance(pAlcance) {}

    vtq::db::ConnectionSettings conexao;   // dmRotina's session
    TAlcanceModulos alcance;
    std::optional<int> esperaIntegracaoMs;                 // for the order import, when given (with the queues)
    std::function<void()> antesDaConfiguracao;             // runs just before dmPlataforma is created
    std::function<void(TModulosGlobais&)> modulosDeTela;   // runs just after dmPlataforma
};

// dmPlataforma's endpoint lookup; empty while there is no dmPlataforma.
QStringList obterURLDaPlataforma(const QString& pURI);

class TModulosGlobais {
public:
    TModulosGlobais() = default;
    ~TModulosGlobais();   // the last created first, each global back to its previous value
    TModulosGlobais(const TModulosGlobais&) = delete;
    TModulosGlobais& operator=(const TModulosGlobais&) = delete;

    // dmRotina, [dmBrands ... dmOrders, the import pause, dmOrdersPay], [hook, dmPlataforma,
    // screen modules, [dmApiNetHTTP, [dmCategories]]], as far as the options go.
    void criarModulos(const TOpcoesModulos& pOpcoes);

    // Creates one instance and sets its global.
    template <class T, class... A>
    T* criar(T*& global, A&&... args);
    // Replaces the instance this object made for `global` by a new one, in the same place of the
    // teardown; creates it when there is none.
    template <class T, class... A>
    T* recriar(T*& global, A&&... args);

    // Class names in creation order.
    const std::vector<QString>& ordemCriacao() const { return ordem_; }
    // Called with each class name as it is created (start-up tracing).
    std::function<void(const QString&)> aoCriar;

private:
    struct Entrada {
        const void* global;
        std::function<void()> desfazer;   // restores the previous value, destroys the instance
    };
    template <class T>
    static Entrada entrada(T*& global, T* p);
    void registrar(const QString& nome);

    std::vector<Entrada> entradas_;   // in creation order; undone backwards
    std::vector<QString> ordem_;
};

template <class T>
TModulosGlobais::Entrada TModulosGlobais::entrada(T*& global, T* p) {
    T* anterior = global;
    global = p;
    return {&global, [&global, p, anterior] {
                global = anterior;
                delete p;
            }};
}

template <class T, class... A>
T* TModulosGlobais::criar(T*& global, A&&... args) {
    auto* p = new T(std::forward<A>(args)...);
    entradas_.push_back(entrada(global, p));
    if constexpr (std::is_base_of_v<TDataModule, T>)
        registrar(p->className());
    else
        registrar(QString::fromLatin1(T::staticMetaObject.className()));
    return p;
}

template <class T, class... A>
T* TModulosGlobais::recriar(T*& global, A&&... args) {
    for (Entrada& e : entradas_)
        if (e.global == &global) {
            e.desfazer();
            e.desfazer = [] {};
            T* p = new T(std::forward<A>(args)...);
            e = entrada(global, p);
            return p;
        }
    return criar(global, std::forward<A>(args)...);
}
