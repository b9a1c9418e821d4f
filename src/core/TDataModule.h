#pragma once
// Base of the process-wide data modules: they live for the whole run, owned by the application,
// and are destroyed in the reverse order of their creation.

#include <QString>

class TDataModule {
public:
    explicit TDataModule(const QString& className) : className_(className) {}
    virtual ~TDataModule() = default;
    TDataModule(const TDataModule&) = delete;
    TDataModule& operator=(const TDataModule&) = delete;
    const QString& className() const { return className_; }

private:
    QString className_;
};
