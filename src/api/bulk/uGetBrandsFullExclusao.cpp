// GetBrandsFull::obter: reads the list from the hub and deletes what it holds.
#include <algorithm>

#include "api/bulk/uExclusaoEmMassa.h"
#include "api/documents/uGetBrandsFull.h"

namespace uGetBrandsFull {

QString TGetBrandsFull::obter() {
    vtq::api::TExclusaoEmMassa exclusao(exclusao_, {"marca", "marcas"}, QStringLiteral("DelBrands"),
                                        QStringLiteral("uGetBrandsFull.TGetBrandsFull.obter"));
    return exclusao.executar([&] {
        if (!exclusao.lerLista(QStringLiteral("GetBrands"), *this, true, "uma página de marcas")) return;
        // Only this one answer is deleted; brands the answer did not carry are still there.
        exclusao_.naoListados = std::max<qint64>(0, qint64(FPage.FTotalElements) - Content().Count());
        for (TContent& marca : Content()) exclusao.excluir(marca.FId, marca.FName);
    });
}

}  // namespace uGetBrandsFull
