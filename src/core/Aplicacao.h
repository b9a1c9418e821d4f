#pragma once
// Start-up of the program: the mode from the first argument, one running instance per mode, the
// process-wide instances in their fixed order (destroyed in reverse), the mode's main window.

#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "core/TDataModule.h"

enum class TModo { Automatico, Interativo };

class TAplicacao {
public:
    static TModo modoDe(const QStringList& argumentos);   // argumentos without the program name
    static QString nomeMutex(TModo modo);

    explicit TAplicacao(const QStringList& argumentos);
    ~TAplicacao();   // destroys the instances, the last created first

    TModo modo() const { return modo_; }
    void criarDataModules();
    void criarJanelaPrincipal();
    QMainWindow* janelaPrincipal() const { return janela_.get(); }

    // Class names in creation order (windows included).
    const std::vector<QString>& ordemCriacao() const { return ordem_; }
    // Called with each class name as it is created (start-up tracing).
    std::function<void(const QString&)> aoCriar;

private:
    template <class T, class... A>
    T* criar(T*& global, A&&... args);
    void registrar(const QString& nome);

    QStringList argumentos_;
    TModo modo_;
    std::vector<std::unique_ptr<TDataModule>> modulos_;
    std::vector<std::function<void()>> limpar_;   // clears each instance's global, same order
    std::unique_ptr<QMainWindow> janela_;
    std::vector<QString> ordem_;
};

// The program's main: returns the exit code.
int executarRotina(int argc, char** argv);
