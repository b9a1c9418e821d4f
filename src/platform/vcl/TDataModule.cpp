/*
 * Keeps a count per class name of live data modules, guarded by one mutex: each constructor adds
 * one and each destructor removes one.
 */
#include "platform/vcl/TDataModule.h"

#include <mutex>

namespace {

std::mutex& contagemMutex() {
    static std::mutex m;
    return m;
}
std::map<QString, int>& contagem() {
    static std::map<QString, int> c;
    return c;
}

}  // namespace

TDataModule::TDataModule(const QString& className) : className_(className) {
    std::lock_guard l(contagemMutex());
    ++contagem()[className_];
}

TDataModule::~TDataModule() {
    std::lock_guard l(contagemMutex());
    auto it = contagem().find(className_);
    // A missing entry is ignored, and an entry that reaches zero is erased so liveInstances leaves
    // out classes with none.
    if (it != contagem().end() && --it->second <= 0) contagem().erase(it);
}

std::map<QString, int> TDataModule::liveInstances() {
    std::lock_guard l(contagemMutex());
    return contagem();
}
