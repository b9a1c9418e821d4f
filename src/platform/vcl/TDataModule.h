#pragma once
// Base of the process-wide data modules: they live for the whole run, owned by the application,
// and are destroyed in the reverse order of their creation. Every instance is counted per class,
// so what outlives the teardown can be reported.

#include <QString>
#include <map>

class TDataModule {
public:
    explicit TDataModule(const QString& className);
    virtual ~TDataModule();
    TDataModule(const TDataModule&) = delete;
    TDataModule& operator=(const TDataModule&) = delete;
    const QString& className() const { return className_; }

    // Class name -> instances alive now (classes with none are left out). Thread-safe.
    static std::map<QString, int> liveInstances();

private:
    QString className_;
};
