/*
 * Resolves the grid style repository from fixed tables. Colour names or decimal values go to
 * QColor through CorWindows, style names go to TcxStyle values, style sheets and view parts go to
 * style names, and the edit style controllers are listed. CorWindows tries the fixed colour names
 * first, then the system colour names, then a decimal number. System colours are read from the
 * application palette when a table is first built. EstilosGrade and ControladoresEstilo each build
 * their result once, on first call, so palette changes after that point are not reflected in them.
 */
#include "ui/kit/uEstilosGrade.h"

#include <QGuiApplication>
#include <QPalette>

namespace vtq::ui {

namespace {

// Ties a system colour name to the palette group and role read for it. clHighlight and
// clActiveCaption both read the active Highlight role.
struct CorSistema {
    const char* nome;
    QPalette::ColorGroup grupo;
    QPalette::ColorRole papel;
};

// The Windows system colours the styles name, by the palette role each stands for.
const CorSistema kCoresSistema[] = {
    {"clBtnFace", QPalette::Active, QPalette::Button},
    {"cl3DLight", QPalette::Active, QPalette::Midlight},
    {"clWindow", QPalette::Active, QPalette::Base},
    {"clWindowText", QPalette::Active, QPalette::Text},
    {"clHighlight", QPalette::Active, QPalette::Highlight},
    {"clHighlightText", QPalette::Active, QPalette::HighlightedText},
    {"clInfoBk", QPalette::Active, QPalette::ToolTipBase},
    {"clInfoText", QPalette::Active, QPalette::ToolTipText},
    {"clActiveCaption", QPalette::Active, QPalette::Highlight},
    {"clInactiveCaption", QPalette::Inactive, QPalette::Midlight},
    {"clInactiveCaptionText", QPalette::Inactive, QPalette::Text},
    {"clGradientInactiveCaption", QPalette::Inactive, QPalette::AlternateBase},
};

// A named colour with a fixed value in blue-green-red byte order, converted by deBgr.
struct CorFixa {
    const char* nome;
    unsigned bgr;
};

const CorFixa kCoresFixas[] = {
    {"clBlack", 0x000000},      {"clMaroon", 0x000080},  {"clGreen", 0x008000}, {"clOlive", 0x008080},
    {"clNavy", 0x800000},       {"clPurple", 0x800080},  {"clTeal", 0x808000},  {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},     {"clRed", 0x0000FF},     {"clLime", 0x00FF00},  {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},       {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},  {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF},
};

// The low byte is red, the next is green and the third is blue. For example, 0x0000FF gives pure
// red and 0xFF0000 gives pure blue. Bits above the third byte are ignored.
QColor deBgr(unsigned pValor) {
    return QColor(int(pValor & 0xFF), int((pValor >> 8) & 0xFF), int((pValor >> 16) & 0xFF));
}

// An entry gives name, background, text and optionally bold and font. Trailing fields left out
// take the defaults below: not bold, with the default face.
struct EstiloDefinido {
    const char* nome;
    const char* fundo;   // nullptr: not set
    const char* texto;
    bool negrito = false;
    const char* fonte = "Tahoma";
};

// Backgrounds and texts are CorWindows inputs: either a colour name from the two tables above or a
// decimal value. A null pointer leaves that colour invalid in the built TcxStyle.
const EstiloDefinido kEstilos[] = {
    {"cxsCabecalhoColuna", "clGradientInactiveCaption", "clBlack"},
    {"cxsDestaque1", "clInfoBk", "clWindowText"},
    {"cxsEditavel", "clWhite", "clWindowText"},
    {"cxsDesabilitado", "cl3DLight", "clWindowText"},
    {"cxsLocalizando", "clInactiveCaption", "clInactiveCaptionText", true},
    {"cxsWindows", "clWindow", "clWindowText"},
    {"cxsNovoItem", "clWhite", "clWindowText", true},
    {"cxsDestaque2", "14083324", "clWindowText"},
    {"cxsDestaque4", "clSilver", "clWindowText"},
    {"cxsDestaque5", "clActiveCaption", "clWindowText"},
    {"cxsDestaque6", "clMoneyGreen", "clWindowText"},
    {"cxsItemEntregaParcial", nullptr, "clBlue"},
    {"cxsItemTotalmenteEntregue", nullptr, "clRed"},
    {"cxsValorNegativo", nullptr, "clRed"},
    {"cxSelRowGridInherit", "clGradientInactiveCaption", "clBlack"},
    {"cxCategoryVerticalGrid", "clInactiveCaption", nullptr, true},
    {"cxInativo", "clHighlight", nullptr},
    {"cxSemInformacao", "clRed", nullptr},
    {"cxProdutoExcluido", "clMaroon", nullptr},
    {"cxProdutoNormal", nullptr, nullptr},
    {"cxStatusMPlace1", "547602228", nullptr},
    {"cxStatusMPlace2", "14468352", nullptr},
    {"cxStatusMPlace3", "2275583", nullptr},
    {"cxStatusMPlace4", "clSilver", nullptr},
    {"cxStatusMPlace5", "552867480", "clWhite"},
    {"cxStyle1", "clWhite", "clGreen", true},
    {"cxStyle2", "clBtnFace", "clWindowText"},
    {"cxStyle3", "clInfoBk", nullptr},
    {"cxStyle4", "clInfoBk", "clBlue"},
    {"cxStyle5", "clInfoBk", "clBlue"},
    {"cxStyle6", "15451300", nullptr},
    {"cxStyle7", "12937777", "clBlack", true, "MS Sans Serif"},
    {"cxStyle8", "12937777", "clWhite", true, "MS Sans Serif"},
    {"cxStyle9", "16247513", "clBlack", false, "MS Sans Serif"},
    {"cxStyle10", "16247513", "clBlack"},
    {"cxStyle11", "16247513", "clBlack"},
    {"cxStyle12", "15451300", nullptr},
    {"cxStyle13", "4707838", "clBlack"},
    {"cxStyle14", "16749885", "clWhite"},
    {"cxStyle15", "12937777", "clWhite"},
};

// One row per style sheet and view part, naming the style from kEstilos used for that part. A pair
// that is not listed has no style.
struct ParteFolha {
    const char* folha;
    const char* parte;
    const char* estilo;
};

const ParteFolha kFolhas[] = {
    {"cxgNormal", "Conteudo", "cxsDesabilitado"},
    {"cxgNormal", "BuscaIncremental", "cxsLocalizando"},
    {"cxgNormal", "Inativo", "cxsLocalizando"},
    {"cxgNormal", "NovoItem", "cxsNovoItem"},
    {"cxgNormal", "Selecao", "cxsCabecalhoColuna"},
    {"cxgBanda", "Conteudo", "cxsDesabilitado"},
    {"cxgBanda", "BuscaIncremental", "cxsLocalizando"},
    {"cxgBanda", "Inativo", "cxsLocalizando"},
    {"cxgBanda", "NovoItem", "cxsNovoItem"},
    {"cxgBanda", "Selecao", "cxsCabecalhoColuna"},
    {"cxVerticalGrid", "Conteudo", "cxsDesabilitado"},
    {"cxVerticalGrid", "Inativo", "cxInativo"},
    {"cxVerticalGrid", "Categoria", "cxCategoryVerticalGrid"},
    {"cxVerticalGrid", "Cabecalho", "cxsCabecalhoColuna"},
    {"cxVerticalGrid", "BuscaIncremental", "cxsLocalizando"},
    {"cxCardView", "Fundo", "cxStyle3"},
    {"cxCardView", "Conteudo", "cxsDesabilitado"},
    {"cxCardView", "ConteudoPar", "cxsDesabilitado"},
    {"cxCardView", "ConteudoImpar", "cxsDesabilitado"},
    {"cxCardView", "BuscaIncremental", "cxsLocalizando"},
    {"cxCardView", "LinhaTitulo", "cxCategoryVerticalGrid"},
    {"cxCardView", "BordaCartao", "cxCategoryVerticalGrid"},
    {"cxCardView", "Inativo", "cxStyle12"},
    {"cxCardView", "TituloLinha", "cxsCabecalhoColuna"},
    {"cxCardView", "Selecao", "cxStyle15"},
};

}   // namespace

// A lambda builds the map once, on the first call, and holds it in a function-local static. System
// colours are therefore resolved against the palette of that moment. For a repeated name, emplace
// keeps the first entry. Tamanho is never set from the table and stays at the struct default.
const std::map<QString, TcxStyle>& EstilosGrade() {
    static const std::map<QString, TcxStyle> estilos = [] {
        std::map<QString, TcxStyle> m;
        for (const EstiloDefinido& e : kEstilos) {
            TcxStyle s;
            if (e.fundo) s.Fundo = CorWindows(QString::fromLatin1(e.fundo));
            if (e.texto) s.Texto = CorWindows(QString::fromLatin1(e.texto));
            s.Negrito = e.negrito;
            s.Fonte = QString::fromLatin1(e.fonte);
            m.emplace(QString::fromLatin1(e.nome), s);
        }
        return m;
    }();
    return estilos;
}

// An unknown name gives a default-constructed TcxStyle: both colours invalid, not bold, default
// font and size.
TcxStyle EstiloGrade(const QString& pNome) {
    const auto& e = EstilosGrade();
    const auto it = e.find(pNome);
    return it == e.end() ? TcxStyle{} : it->second;
}

// Fixed names are checked first, so a name in both tables would resolve to its fixed value. System
// names read the current application palette on every call. Anything else is parsed as an unsigned
// decimal. For example, "255" gives red 255, while a negative or non-numeric string fails the
// parse and yields an invalid QColor.
QColor CorWindows(const QString& pCor) {
    for (const CorFixa& c : kCoresFixas)
        if (pCor == QLatin1String(c.nome)) return deBgr(c.bgr);
    for (const CorSistema& c : kCoresSistema)
        if (pCor == QLatin1String(c.nome)) return QGuiApplication::palette().color(c.grupo, c.papel);
    bool ok = false;
    // Only the low 24 bits are kept. Any higher byte of a large value is dropped before
    // conversion.
    const qulonglong v = pCor.toULongLong(&ok);
    return ok ? deBgr(unsigned(v & 0xFFFFFF)) : QColor();
}

// Linear search over kFolhas, returning the first row whose sheet and part both match exactly.
// Comparison is case-sensitive.
QString EstiloDaFolha(const QString& pFolha, const QString& pParte) {
    for (const ParteFolha& f : kFolhas)
        if (pFolha == QLatin1String(f.folha) && pParte == QLatin1String(f.parte)) return QString::fromLatin1(f.estilo);
    return {};
}

// Built once on first call, like EstilosGrade, so system colours are captured then. The second
// controller names the first as its base. The third leaves both disabled colours invalid and sets
// a flat border when disabled.
const std::vector<TControladorEstilo>& ControladoresEstilo() {
    static const std::vector<TControladorEstilo> c = {
        {QStringLiteral("edtStyleNativeWindows"),
         {},
         CorWindows(QStringLiteral("clWhite")),
         CorWindows(QStringLiteral("clWindowText")),
         CorWindows(QStringLiteral("clCream")),
         CorWindows(QStringLiteral("clWindowText")),
         false},
        {QStringLiteral("cxdtstlcntrlrCampoNaoEditavel"), QStringLiteral("edtStyleNativeWindows"),
         CorWindows(QStringLiteral("clInactiveCaption")), CorWindows(QStringLiteral("clInactiveCaptionText")),
         CorWindows(QStringLiteral("clCream")), CorWindows(QStringLiteral("clWindowText")), false},
        {QStringLiteral("cxdtstlcntrlrCampoNaoEditavelTotalizador"),
         {},
         CorWindows(QStringLiteral("clInfoBk")),
         CorWindows(QStringLiteral("clWindowText")),
         {},
         {},
         true},
    };
    return c;
}

}   // namespace vtq::ui
