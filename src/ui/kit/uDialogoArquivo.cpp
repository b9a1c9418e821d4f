/*
 * Rewrites the text that the file list of Qt's own file dialog shows in three columns: size, type
 * and modification date. A proxy model sits over the dialog's QFileSystemModel and formats those
 * columns with the program's QLocale. Every other column and role passes through unchanged.
 * prepararDialogoArquivo installs the proxy only when the dialog uses Qt's own widgets, and it
 * forces those widgets on every platform except Windows.
 */
#include "ui/kit/uDialogoArquivo.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace vtq::ui {

namespace {

// The file list's columns as QFileSystemModel numbers them.
enum Coluna { Nome = 0, Tamanho = 1, Tipo = 2, Modificado = 3 };

class TArquivosEmPortugues : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& pIndice, int pPapel) const override {
        // The rewrite needs the source to be a QFileSystemModel. With any other source, or for a
        // role other than display, the base proxy's value is returned.
        const auto* arquivos = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (pPapel != Qt::DisplayRole || !arquivos || !pIndice.isValid())
            return QIdentityProxyModel::data(pIndice, pPapel);
        const QModelIndex origem = mapToSource(pIndice);
        const QLocale local;   // the program's (Brazilian) locale, not the process's
        switch (pIndice.column()) {
            case Tamanho:
                // Folders get an empty size cell. Files get a locale-formatted size, so a decimal
                // comma is used where the locale has one.
                if (arquivos->isDir(origem)) return QString();
                return local.formattedDataSize(arquivos->size(origem));
            case Tipo:
                if (arquivos->fileInfo(origem).isRoot()) return QStringLiteral("Unidade");
                if (arquivos->isDir(origem)) return QStringLiteral("Pasta");
                break;   // a file's type comes from the MIME database in the program's language
            case Modificado: {
                const QDateTime quando = arquivos->lastModified(origem);
                // An invalid timestamp gives an empty cell rather than a formatted invalid date.
                return quando.isValid() ? local.toString(quando, QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
            }
            default:
                break;
        }
        return QIdentityProxyModel::data(pIndice, pPapel);
    }
};

}   // namespace

void prepararDialogoArquivo(QFileDialog& pDialogo) {
#ifndef Q_OS_WIN
    pDialogo.setOption(QFileDialog::DontUseNativeDialog);
#endif
    // The proxy is installed only on the widget-based dialog. On Windows, where the native option
    // is left as the caller set it, the native dialog keeps its own file list.
    if (pDialogo.testOption(QFileDialog::DontUseNativeDialog))
        pDialogo.setProxyModel(new TArquivosEmPortugues(&pDialogo));
}

}   // namespace vtq::ui
