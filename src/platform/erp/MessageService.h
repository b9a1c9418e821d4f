#pragma once
// The framework's message service: inform, warn, question (No is the default answer), error.
// Only the interface lives here (Qt Core); the program installs its dialogs (ui/), tests a recorder.
// Until something is installed, messages go to stderr.

#include <QString>
#include <mutex>
#include <vector>

namespace vtq::erp {

class MessageService {
public:
    enum class Kind { Inform, Warn, Question, Error };
    virtual ~MessageService() = default;
    virtual void informar(const QString& text, const QString& title = {}) = 0;
    virtual void alertar(const QString& text, const QString& title = {}) = 0;
    virtual bool perguntar(const QString& text, const QString& title = {}) = 0;  // true = Yes
    virtual void erro(const QString& text, const QString& title = {}) = 0;
    // An error after which the process ends; a service may close it by itself after a while.
    virtual void erroAntesDeEncerrar(const QString& text, const QString& title = {}) { erro(text, title); }
};

// Keeps every message; questions get `answer`.
class RecordingMessageService : public MessageService {
public:
    struct Entry {
        Kind kind;
        QString title;
        QString text;
    };
    void informar(const QString& text, const QString& title = {}) override { add(Kind::Inform, title, text); }
    void alertar(const QString& text, const QString& title = {}) override { add(Kind::Warn, title, text); }
    bool perguntar(const QString& text, const QString& title = {}) override;
    void erro(const QString& text, const QString& title = {}) override { add(Kind::Error, title, text); }
    // sem chamador: entries
    std::vector<Entry> entries() const;
    void clear();
    bool answer = false;

private:
    void add(Kind k, const QString& title, const QString& text);
    mutable std::mutex m_;
    std::vector<Entry> entries_;
};

// Writes each message to stderr and answers questions No: for unattended runs and process tests.
class StderrMessageService : public MessageService {
public:
    void informar(const QString& text, const QString& title = {}) override { write("informar", title, text); }
    void alertar(const QString& text, const QString& title = {}) override { write("alertar", title, text); }
    bool perguntar(const QString& text, const QString& title = {}) override {
        write("perguntar", title, text);
        return false;
    }
    void erro(const QString& text, const QString& title = {}) override { write("erro", title, text); }

private:
    static void write(const char* kind, const QString& title, const QString& text);
};

// The process-wide service (a StderrMessageService unless replaced).
MessageService& messages();
void setMessageService(MessageService* service);   // nullptr restores the stderr form

}  // namespace vtq::erp
