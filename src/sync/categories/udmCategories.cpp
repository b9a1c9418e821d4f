/*
 * Builds the categories data module: the queue query, its queue and log tables, and one id
 * write-back template per tree level. Each template's placeholders take the order atualizarID
 * passes them in: the id first, then that level's keys, from CODEPTO for departments down to
 * CODSUBCATEGORIA.
 */
#include "sync/categories/udmCategories.h"

TdmCategories* dmCategories = nullptr;

using vtq::sync::componenteRotina;

TdmCategories::TdmCategories()
    : TdmFila(QStringLiteral("TdmCategories"), "qryCategoria", "VTQTBL_FILACATEGORIA_ANYMARKET",
              "VTQTBL_LOGFILACATEGORIA_ANYMARKET"),
      qryDeptoUpdateId(componenteRotina("qryDeptoUpdateId", "UPDATE PCDEPTO SET IDANYMARKET = %s WHERE CODEPTO = %s")),
      qrySecUpdateId(
          componenteRotina("qrySecUpdateId", "UPDATE PCSECAO SET IDANYMARKET = %s WHERE CODEPTO = %s AND CODSEC = %s")),
      qryCatUpdateId(componenteRotina(
          "qryCatUpdateId", "UPDATE PCCATEGORIA SET IDANYMARKET = %s WHERE CODSEC = %s AND CODCATEGORIA = %s")),
      qrySubCatUpdateId(
          componenteRotina("qrySubCatUpdateId",
                           "UPDATE PCSUBCATEGORIA SET IDANYMARKET = %s WHERE CODSEC = %s AND CODCATEGORIA = %s AND "
                           "CODSUBCATEGORIA = %s")) {}
