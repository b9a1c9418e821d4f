#pragma once
// Dataset helper, for client datasets and queries alike:
//  - Percorrer visits records one by one with a callback, under an optional filter expression
//    (FilterExpression, evaluated against the row values), an hourglass cursor and an optional
//    progress window, and puts everything back afterwards, also when the callback throws: the
//    progress parent enabled, the filter off and cleared, the cursor, the starting record (when it
//    still exists) and the controls as they were. Exceptions reach the caller unchanged.
//  - PossuiRegistroAtual, SalvarPosicao and RestaurarPosicao test for a current record and save and
//    restore the position.
// The cursor and the progress window are widgets: ui/ installs a WalkFeedback; without one the walk
// shows nothing and still works. User-interface thread only.

#include <QObject>
#include <QString>
#include <functional>
#include <utility>

#include "platform/dataset/ClientDataSet.h"
#include "platform/db/OraQuery.h"

namespace vtq::dataset {

class WalkFeedback {
public:
    virtual ~WalkFeedback() = default;
    virtual void beginBusyCursor() = 0;   // keeps the cursor in force, shows the hourglass
    virtual void endBusyCursor() = 0;     // back to the kept cursor
    virtual void setControlEnabled(QObject* control, bool enabled) = 0;
    // Creates the shared progress window when needed, places it (inside `parent` when given), shows
    // it, sets the bar and processes pending window messages.
    virtual void reportProgress(QObject* parent, int maximum, int position) = 0;
    virtual void freeProgress() = 0;
};

WalkFeedback* walkFeedback();
void setWalkFeedback(WalkFeedback* feedback);   // nullptr: the walk shows nothing

// The modes of Percorrer; any other value visits nothing.
enum Percurso : int { DoPrimeiro = 0, ParaTras = 1, DoAtual = 2 };

template <class DS>
class THelDataSet {
public:
    using Marca = decltype(std::declval<const DS&>().bookmark());

    explicit THelDataSet(DS& ds) : ds_(ds) {}

    // Throws DataSetError for a filter that does not parse, before anything changes.
    void Percorrer(const std::function<void()>& callback, bool disableControls = true, int mode = DoPrimeiro,
                   const QString& filter = {}, QObject* progressParent = nullptr, bool showProgress = false);
    bool PossuiRegistroAtual() const { return ds_.isOpen() && !ds_.isEmpty(); }
    void SalvarPosicao(Marca& marca, bool primeiro = false);
    void RestaurarPosicao(Marca& marca, bool liberar = true);

private:
    DS& ds_;
};

inline THelDataSet<ClientDataSet> helDataSet(ClientDataSet& ds) { return THelDataSet<ClientDataSet>(ds); }
inline THelDataSet<db::OraQuery> helDataSet(db::OraQuery& q) { return THelDataSet<db::OraQuery>(q); }

extern template class THelDataSet<ClientDataSet>;
extern template class THelDataSet<db::OraQuery>;

}  // namespace vtq::dataset
