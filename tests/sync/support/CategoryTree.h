#pragma once
// The ERP category tree the categories tests work on: department 1, section 10, category 100 and
// subcategory 1000, and the marketplace id each level holds.

#include "support/TestDatabase.h"
#include "sync/support/QueueScenario.h"

namespace vtq::test {

struct CategoryTree : QueueScenario {
    // Every level with marketplace id `id`.
    static void seedTree(qint64 id) {
        insert("PCDEPTO", {{"CODEPTO", 1}, {"DESCRICAO", "Padaria"}, {"IDANYMARKET", id}});
        insert("PCSECAO", {{"CODEPTO", 1}, {"CODSEC", 10}, {"DESCRICAO", "Pães"}, {"IDANYMARKET", id}});
        insert("PCCATEGORIA", {{"CODSEC", 10}, {"CODCATEGORIA", 100}, {"CATEGORIA", "Pão d'Água"}, {"IDANYMARKET", id}});
        insert("PCSUBCATEGORIA", {{"CODSEC", 10}, {"CODCATEGORIA", 100}, {"CODSUBCATEGORIA", 1000},
                                  {"SUBCATEGORIA", "Integral"}, {"IDANYMARKET", id}});
    }
    // The id at level 1 (department) to 4 (subcategory).
    static qint64 erpId(int nivel) {
        const char* sql[] = {"", "SELECT IDANYMARKET FROM PCDEPTO WHERE CODEPTO = 1",
                             "SELECT IDANYMARKET FROM PCSECAO WHERE CODSEC = 10",
                             "SELECT IDANYMARKET FROM PCCATEGORIA WHERE CODCATEGORIA = 100",
                             "SELECT IDANYMARKET FROM PCSUBCATEGORIA WHERE CODSUBCATEGORIA = 1000"};
        return scalar(sql[nivel]).toLongLong();
    }
    static QStringList treeTables() {
        return {"VTQTBL_FILACATEGORIA_ANYMARKET", "VTQTBL_LOGFILACATEGORIA_ANYMARKET", "PCSUBCATEGORIA",
                "PCCATEGORIA", "PCSECAO", "PCDEPTO"};
    }
};

}  // namespace vtq::test
