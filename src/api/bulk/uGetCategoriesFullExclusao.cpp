// GetCategoriesFull::obter: reads the list from the hub and deletes what it holds.
#include "api/bulk/uExclusaoEmMassa.h"
#include "api/documents/uGetCategoriesFull.h"

namespace uGetCategoriesFull {

QString TGetCategoriesFull::obter() {
    vtq::api::TExclusaoEmMassa exclusao(exclusao_, {"categoria", "categorias"}, QStringLiteral("DelCategories"),
                                        QStringLiteral("uGetCategoriesFull.TGetCategoriesFull.obter"));
    return exclusao.executar([&] {
        // The tree comes as a JSON array, so pObjeto is false.
        if (!exclusao.lerLista(QStringLiteral("GetCategoriesFull"), *this, false, "uma lista JSON")) return;
        // Post-order walk: each node's children are deleted before the node itself. A top category
        // A with child B and grandchild C is deleted as C, B, A. Children of a fourth-level node
        // are not visited.
        for (TItems& nivel1 : Items()) {
            for (TChildren& nivel2 : nivel1.Children()) {
                for (TChildren& nivel3 : nivel2.Children()) {
                    for (TChildren& nivel4 : nivel3.Children()) exclusao.excluir(nivel4.FId, nivel4.FName);
                    exclusao.excluir(nivel3.FId, nivel3.FName);
                }
                exclusao.excluir(nivel2.FId, nivel2.FName);
            }
            exclusao.excluir(nivel1.FId, nivel1.FName);
        }
    });
}

}  // namespace uGetCategoriesFull
