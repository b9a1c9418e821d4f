// The branded frame panel: owner check, layout of text, lines, buttons and grips, the client
// area, moving, resizing and maximising, themes; the user line of the lookup dialog's frame.
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/erp/TPesquisar.h"
#include "platform/erp/udmLogin.h"
#include "ui/kit/uWallpaperIntegrador.h"
#include "ui/kit/ufrmPesquisar.h"

using vtq::ui::corDeTColor;

namespace {

// Delivers the event straight to the widget with sendEvent, so it is handled before the call
// returns and no window system is involved. A release reports no buttons held; any other type
// reports the given button as held, as a real press or move does.
void mouse(QWidget& w, QEvent::Type tipo, QPoint pos, Qt::MouseButton botao = Qt::LeftButton) {
    const Qt::MouseButtons estado = tipo == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(botao);
    QMouseEvent e(tipo, QPointF(pos), w.mapToGlobal(QPointF(pos)), botao, estado, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

// A window with its panel, the window system requests recorded instead of made.
struct Janela {
    // The form is owned here and deleted with the Janela; the panel is only pointed to.
    std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
    TWallpaperIntegrador* painel = nullptr;
    // Counts the move requests the panel makes, which are recorded instead of reaching the window
    // system.
    int movimentos = 0;
    // The edges of each resize request, in the order they came.
    std::vector<Qt::Edges> redimensionamentos;
    // The last path the panel asked to open; empty until a click on the program line.
    QString pastaAberta;

    explicit Janela(QSize tamanho = {1027, 621}) {
        form->setWindowTitle(QStringLiteral("Sincronizador"));
        form->resize(tamanho);
        painel = new TWallpaperIntegrador(form.get());
        // The three hooks replace the panel's window system requests, so a test sees what was
        // asked and nothing really moves, resizes or opens.
        painel->setMoverJanela([this](QWidget*) { ++movimentos; });
        painel->setRedimensionarJanela([this](QWidget*, Qt::Edges b) { redimensionamentos.push_back(b); });
        painel->setAbrirPastaPrograma([this](const QString& c) { pastaAberta = c; });
        form->show();   // a hidden window gets its resize events only when shown
    }
};

// Gives the panel a logo of an exact size, so the layout figures below follow from its width and
// height.
QPixmap pixmap(int w, int h, QColor cor = Qt::darkGreen) {
    QPixmap p(w, h);
    p.fill(cor);
    return p;
}

// The height of the subtitle line plus the title line plus a 3-pixel gap. The tests compare the
// logo height and the band height against this block rather than fixed numbers, because font
// heights differ between machines.
int blocoTexto(const TWallpaperIntegrador& p) {
    return QFontMetrics(p.FontSubTitulo()).height() + QFontMetrics(p.FontTitulo()).height() + 3;
}

}   // namespace

// Both a null owner and a child widget must throw invalid_argument with exactly this message, and
// no panel may be left behind as a child of either widget.
TEST(Wallpaper, ProprietarioPrecisaSerJanela) {
    const std::string mensagem = "O componente deve estar em um formulário. Isto é, o Owner deve ser um TForm.";
    QWidget janela;
    auto* filho = new QWidget(&janela);
    // The cast gives the initializer list one element type, QWidget*, for both null and the child.
    for (QWidget* dono : {static_cast<QWidget*>(nullptr), filho}) {
        try {
            TWallpaperIntegrador p(dono);
            ADD_FAILURE() << "accepted an owner that is not a window";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(e.what(), mensagem);
        }
    }
    EXPECT_EQ(filho->findChildren<TWallpaperIntegrador*>().size(), 0);
    EXPECT_EQ(janela.findChildren<TWallpaperIntegrador*>().size(), 0);
}

// Checks the defaults a new panel gets: it covers the whole form and the form loses its system
// frame. The title comes from the form's window title, and the panel follows later resizes of the
// form.
TEST(Wallpaper, CriacaoPreencheAJanela) {
    Janela j({800, 500});
    TWallpaperIntegrador& p = *j.painel;
    EXPECT_EQ(p.geometry(), QRect(0, 0, 800, 500));
    EXPECT_TRUE(j.form->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(p.Titulo(), "Sincronizador");
    EXPECT_EQ(p.SubTitulo(), "Customização");
    EXPECT_EQ(p.Cor(), QColor(220, 220, 220));
    EXPECT_EQ(p.CorFontTitulo(), QColor(8, 59, 102));
    EXPECT_EQ(p.CorFontSubTitulo(), QColor(121, 121, 121));
    EXPECT_EQ(p.AreaCliente().Margins(), QMargins(10, 10, 10, 10));
    EXPECT_EQ(p.AreaCliente().BorderColor(), QColor(192, 192, 192));
    EXPECT_TRUE(p.UsuarioBDParamStr());
    EXPECT_TRUE(p.LogotipoVisivel());
    EXPECT_EQ(p.LogotipoExibido().size(), QSize(100, 64));   // the brand logo from the resources
    j.form->resize(900, 640);
    EXPECT_EQ(p.geometry(), QRect(0, 0, 900, 640));
}

// The text starts at the left margin when no logo shows. With a visible logo it starts at margin +
// logo width + 10: the brand logo gives 10 + 100 + 10 = 120, and a 50-wide logo gives 70. The
// title stays at y 30 in every case.
TEST(Wallpaper, InicioDoTextoComESemLogo) {
    const struct {
        const char* nome;
        bool visivel;
        QSize logo;   // empty: the brand logo (100 x 64)
        int x;
    } casos[] = {{"no logo", false, {}, 10},
                 {"brand logo", true, {}, 120},
                 {"own logo", true, {50, 30}, 70},
                 {"own logo hidden", false, {50, 30}, 10}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Janela j;
        j.painel->setTitulo(QStringLiteral("Curto"));
        // An empty size in the case keeps the brand logo.
        if (!c.logo.isEmpty()) j.painel->setLogotipo(pixmap(c.logo.width(), c.logo.height()));
        j.painel->setLogotipoVisivel(c.visivel);
        EXPECT_EQ(j.painel->PosicaoTitulo(), QPoint(c.x, 30));
        EXPECT_EQ(j.painel->PosicaoSubTitulo().x(), c.x);
        if (!c.visivel) {
            // Without a logo the subtitle sits at the top margin, 10.
            EXPECT_EQ(j.painel->PosicaoSubTitulo().y(), 10);
        }
    }
}

// A short title lets the subtitle centre the text block on the logo. With a logo of block + 40 the
// offset is 40 / 2 = 20 below the top margin, so y is 30. A logo lower than the block, or a title
// of 60 W's wide enough to reach the program line, puts the subtitle back at the top margin, 10.
TEST(Wallpaper, SubTituloCentradoNoLogoQuandoOTituloCabe) {
    Janela j;
    TWallpaperIntegrador& p = *j.painel;
    const int bloco = blocoTexto(p);
    const struct {
        const char* nome;
        int alturaLogo;
        QString titulo;
        int y;
    } casos[] = {
        {"tall logo, short title", bloco + 40, QStringLiteral("Curto"), 20 + 10},
        {"logo lower than the text block", bloco - 20, QStringLiteral("Curto"), 10},
        {"title reaching the program line", bloco + 40, QString(60, QLatin1Char('W')), 10},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        p.setTitulo(c.titulo);
        p.setLogotipo(pixmap(100, c.alturaLogo));
        EXPECT_EQ(p.PosicaoSubTitulo(), QPoint(120, c.y));
    }
}

TEST(Wallpaper, AlturaDaFaixaDeTitulo) {
    Janela j;
    TWallpaperIntegrador& p = *j.painel;
    const int usuario = p.LabelUsuario()->height();
    // With no logo the band is the top margin 10 plus the larger of the user line height + 32 and
    // the text block.
    const int texto = 10 + std::max(usuario + 32, blocoTexto(p));
    p.setLogotipoVisivel(false);
    EXPECT_EQ(p.AlturaTitulo(), texto);
    // A top margin moves the band by as much.
    p.AreaCliente().setMargins(QMargins(10, 30, 10, 10));
    // A top margin of 30 instead of 10 adds the difference, 20.
    EXPECT_EQ(p.AlturaTitulo(), texto + 20);
    p.AreaCliente().setMargins(QMargins(10, 10, 10, 10));
    // A logo taller than the text decides: logo + top + 10.
    p.setLogotipo(pixmap(100, 200));
    p.setLogotipoVisivel(true);
    // A 200-pixel logo outweighs the text: 200 + 10 top + 10 = 220.
    EXPECT_EQ(p.AlturaTitulo(), 220);
}

// Every caption button is 45 × 29 at y 1, and each step leftwards is 47 pixels. From the right
// edge W that gives close at W - 46, maximise at W - 93 and minimise at W - 140, followed by the
// extra buttons. AddItem with index 0 puts the third item first in the collection, so its button
// stands farthest left.
TEST(Wallpaper, BotoesDeTituloEAdicionais) {
    Janela j;
    TWallpaperIntegrador& p = *j.painel;
    TBotaoAdicional* primeiro = p.BotoesAdicionais().Add();
    TBotaoAdicional* segundo = p.BotoesAdicionais().Add();
    TBotaoAdicional* terceiro = p.BotoesAdicionais().AddItem(nullptr, 0);   // goes first
    const int W = 1027;
    struct Esperado {
        QWidget* botao;
        int x;
    };
    auto conferir = [](const std::vector<Esperado>& esperados) {
        for (const Esperado& e : esperados) {
            SCOPED_TRACE(e.botao->objectName().toStdString() + " at " + std::to_string(e.x));
            EXPECT_EQ(e.botao->geometry(), QRect(e.x, 1, 45, 29));
        }
    };
    // From the right: close, maximise, minimise, then the extra buttons from the last item.
    conferir({{p.BotaoFechar(), W - 46},
              {p.BotaoMaximizar(), W - 93},
              {p.BotaoMinimizar(), W - 140},
              {segundo->Botao(), W - 187},
              {primeiro->Botao(), W - 234},
              {terceiro->Botao(), W - 281}});
    // Hiding an item closes its gap; the hidden one gets height 0.
    segundo->setVisible(false);
    // The hidden button keeps its place in the collection but takes no room in the row.
    EXPECT_EQ(segundo->Botao()->height(), 0);
    conferir({{primeiro->Botao(), W - 187}, {terceiro->Botao(), W - 234}});
    segundo->setVisible(true);
    conferir({{segundo->Botao(), W - 187}, {primeiro->Botao(), W - 234}});
    // The row follows the width.
    j.form->resize(700, 400);
    // On a 700-wide form, close stands at 700 - 46 = 654.
    conferir({{p.BotaoFechar(), 654}, {segundo->Botao(), 700 - 187}});
    // Clicks reach the item's handler; the default glyph is the one from the resources.
    int cliques = 0;
    primeiro->setOnClick([&] { ++cliques; });
    emit primeiro->Botao()->clicked();
    EXPECT_EQ(cliques, 1);
    EXPECT_EQ(primeiro->Glyph().size(), QSize(18, 16));
    primeiro->setHint(QStringLiteral("Atualizar"));
    EXPECT_EQ(primeiro->Botao()->toolTip(), "Atualizar");
    // The order is terceiro, primeiro, segundo, so index 1 removes primeiro and the other two
    // close the gap.
    p.BotoesAdicionais().Delete(1);
    EXPECT_EQ(p.BotoesAdicionais().Count(), 2);
    conferir({{segundo->Botao(), 700 - 187}, {terceiro->Botao(), 700 - 234}});
}

// The version, program and user lines all end at the panel width - 1 - right margin. They stand 15
// pixels apart, with the user line at the bottom of the band. The database text and the system
// user are each trimmed, then joined with no separator.
TEST(Wallpaper, LinhasAlinhadasNaMargemDireita) {
    Janela j;
    TWallpaperIntegrador& p = *j.painel;
    p.setUsuarioBDParamStr(false);
    const struct {
        const char* nome;
        QMargins margens;
        QString usuarioBD;
        QString usuarioSistema;
        QString linha;
    } casos[] = {
        {"trimmed, joined directly", {10, 10, 10, 10}, "  ORAUSER / ", " joao ", "ORAUSER /joao"},
        {"blank database text", {10, 10, 10, 10}, "   ", "joao", "joao"},
        {"long line, wider margins",
         {10, 25, 40, 10},
         QString(300, QLatin1Char('x')),
         "",
         QString(300, QLatin1Char('x'))},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        p.AreaCliente().setMargins(c.margens);
        p.setUsuarioBD(c.usuarioBD);
        p.setUsuarioSistema(c.usuarioSistema);
        EXPECT_EQ(p.LabelUsuario()->text(), c.linha);
        const int direita = p.width() - 1 - c.margens.right();
        for (QLabel* l : {p.LabelVersao(), p.LabelNomePrograma(), p.LabelUsuario()}) {
            SCOPED_TRACE(l->objectName().toStdString());
            EXPECT_EQ(l->x() + l->width(), direita);
        }
        // The band grows with the top margin beyond 10, so the user line is lifted by that excess.
        // A top margin of 25 lifts it by 15.
        const int topoUsuario = p.AlturaTitulo() - (c.margens.top() - 10) - p.LabelUsuario()->height();
        EXPECT_EQ(p.LabelUsuario()->y(), topoUsuario);
        EXPECT_EQ(p.LabelNomePrograma()->y(), topoUsuario - 15);
        EXPECT_EQ(p.LabelVersao()->y(), topoUsuario - 30);
    }
    // Without a logo the band is short; the version line stays below the caption buttons.
    p.AreaCliente().setMargins(QMargins(10, 10, 10, 10));
    p.setLogotipoVisivel(false);
    // This guards the premise: without a logo, the normal position of the version line would fall
    // above y 31.
    ASSERT_LT(p.AlturaTitulo() - p.LabelUsuario()->height() - 30, 31);
    EXPECT_EQ(p.LabelVersao()->y(), 31);
    EXPECT_GT(p.LabelVersao()->y(), p.BotaoMinimizar()->geometry().bottom());
    EXPECT_EQ(p.LabelNomePrograma()->y(), 46);
    EXPECT_EQ(p.LabelUsuario()->y(), 61);
}

TEST(Wallpaper, LinhasDeVersaoProgramaEUsuario) {
    // The version is process-wide, so it is cleared at the end of the test to keep other tests
    // from seeing it.
    QCoreApplication::setApplicationVersion(QStringLiteral("2.4.1.17"));
    Janela j;
    TWallpaperIntegrador& p = *j.painel;
    EXPECT_EQ(p.LabelVersao()->text(), "Versão: 2.4.1.17");
    EXPECT_EQ(p.LabelNomePrograma()->text(), "Aplicativo: test_ui_kit_wallpaper");
    // No launch argument: the database text is empty.
    p.setUsuarioSistema(QStringLiteral("joao"));
    EXPECT_EQ(p.LabelUsuario()->text(), "joao");
    // A click on the program line opens its folder, with the program's full path.
    mouse(*p.LabelNomePrograma(), QEvent::MouseButtonPress, {3, 3});
    mouse(*p.LabelNomePrograma(), QEvent::MouseButtonRelease, {3, 3});
    EXPECT_EQ(j.pastaAberta, QCoreApplication::applicationFilePath());
    EXPECT_EQ(j.movimentos, 0);   // a press on a line does not move the window
    QCoreApplication::setApplicationVersion(QString());
}

// The text is kept whole as FileVersion and split at the dots into four numbers. A part that is
// not a number reads 0, as in "1.x.3.4". Text with fewer than four parts, or no text at all, gives
// 0 for all four.
TEST(Wallpaper, VersaoSeparadaNosPontos) {
    const struct {
        const char* texto;
        int major, minor, release, build;
    } casos[] = {{"2.4.1.17", 2, 4, 1, 17}, {"1.x.3.4", 1, 0, 3, 4}, {"1.2.3", 0, 0, 0, 0}, {"", 0, 0, 0, 0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        TVersao v(QString::fromLatin1(c.texto));
        EXPECT_EQ(v.FileVersion(), c.texto);
        EXPECT_EQ(v.Major(), c.major);
        EXPECT_EQ(v.Minor(), c.minor);
        EXPECT_EQ(v.Release(), c.release);
        EXPECT_EQ(v.Build(), c.build);
    }
}

// The area's top is always the band height; the margins set its other sides. The last pixel drawn
// is size - margin - 2, so a right margin of 10 on a 600-wide panel ends at x 588. The top band
// style ignores the margins and runs from x 1 to the far edge.
TEST(Wallpaper, AreaClienteComMargens) {
    const struct {
        const char* nome;
        TEstiloWallpaper estilo;
        TBorderStyle borda;
        QMargins margens;
        QMargins esperado;   // top is replaced by the band height
        bool bordaVisivel;
    } casos[] = {
        {"central frame", ewQuadroCentral, bsSingle, {10, 10, 10, 10}, {10, 0, 10, 10}, true},
        {"uneven margins", ewQuadroCentral, bsSingle, {4, 10, 25, 30}, {4, 0, 25, 30}, true},
        {"no border", ewQuadroCentral, bsNone, {10, 10, 10, 10}, {10, 0, 10, 10}, false},
        {"top band", ewFaixaSuperior, bsSingle, {10, 10, 10, 10}, {1, 0, 0, 0}, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Janela j({600, 400});
        TWallpaperIntegrador& p = *j.painel;
        p.AreaCliente().setColor(QColor(250, 240, 230));
        p.AreaCliente().setBorderColor(QColor(200, 0, 0));
        p.AreaCliente().setEstilo(c.estilo);
        p.AreaCliente().setBorderStyle(c.borda);
        p.AreaCliente().setMargins(c.margens);
        const int topo = p.AlturaTitulo();
        // Drawn from (left, top) to (W - right - 1, H - bottom - 1), right and bottom exclusive.
        const QRect r = p.RetanguloAreaCliente();
        EXPECT_EQ(r, QRect(QPoint(c.esperado.left(), topo),
                           QPoint(600 - c.esperado.right() - 2, 400 - c.esperado.bottom() - 2)));
        const QImage img = p.grab().toImage();
        // The corner pixel shows the border colour when a border is drawn. Otherwise it shows the
        // area fill for the top band, and the panel colour for the central frame, since there the
        // area is drawn inset.
        const QColor borda = c.bordaVisivel                ? QColor(200, 0, 0)
                             : c.estilo == ewFaixaSuperior ? QColor(250, 240, 230)
                                                           : p.Cor();
        EXPECT_EQ(img.pixelColor(r.topLeft()), borda);
        EXPECT_EQ(img.pixelColor(r.bottomRight()), borda);
        EXPECT_EQ(img.pixelColor(r.center()), QColor(250, 240, 230));
        if (c.estilo == ewQuadroCentral) {
            EXPECT_EQ(img.pixelColor(r.right() + 1, r.center().y()), p.Cor());
        }
        // Column 0 is the black one-pixel frame around the panel, whatever the style.
        EXPECT_EQ(img.pixelColor(0, 200), QColor(Qt::black));   // the one-pixel frame
    }
    // Hidden: nothing drawn where the area would be.
    Janela j({600, 400});
    j.painel->AreaCliente().setVisible(false);
    const QRect r = j.painel->RetanguloAreaCliente();
    // A hidden area leaves the panel colour where its centre would be.
    EXPECT_EQ(j.painel->grab().toImage().pixelColor(r.center()), j.painel->Cor());
}

// Only a left press on rows 0 to band height - 1 asks for a move. The first row below the band,
// and the right button anywhere, do not.
TEST(Wallpaper, ArrastarPelaFaixaMoveAJanela) {
    Janela j;
    TWallpaperIntegrador& p = *j.painel;
    const int faixa = p.AlturaTitulo();
    const struct {
        const char* nome;
        QPoint pos;
        Qt::MouseButton botao;
        bool move;
    } casos[] = {
        {"inside the band", {300, faixa - 1}, Qt::LeftButton, true},
        {"just below the band", {300, faixa}, Qt::LeftButton, false},
        {"right button", {300, 20}, Qt::RightButton, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        j.movimentos = 0;
        mouse(p, QEvent::MouseButtonPress, c.pos, c.botao);
        mouse(p, QEvent::MouseButtonRelease, c.pos, c.botao);
        EXPECT_EQ(j.movimentos, c.move ? 1 : 0);
    }
    // Presses on a caption button or on a line inside the band do not move.
    j.movimentos = 0;
    // The minimise press is released far outside its button, and the version label gets a press
    // with no release.
    mouse(*p.BotaoMinimizar(), QEvent::MouseButtonPress, {10, 10});
    mouse(*p.BotaoMinimizar(), QEvent::MouseButtonRelease, {200, 200});
    mouse(*p.LabelVersao(), QEvent::MouseButtonPress, {2, 2});
    EXPECT_EQ(j.movimentos, 0);
}

// Each grip is a 5-pixel strip. The side strips start 5 pixels in and run for the size - 11,
// leaving room for the corner squares at both ends. The far strips start at size - 6, so the
// outermost pixel row and column stay free for the frame. A press on a grip asks for one resize
// with that grip's edges.
TEST(Wallpaper, GripsDeRedimensionar) {
    const int W = 800, H = 500;
    Janela j({W, H});
    TWallpaperIntegrador& p = *j.painel;
    const struct {
        TPosicao pos;
        QRect geometria;
        Qt::CursorShape cursor;
        int codigo;
        Qt::Edges bordas;
    } casos[] = {
        {poLeft, {0, 5, 5, H - 11}, Qt::SizeHorCursor, 1, Qt::LeftEdge},
        {poTop, {5, 0, W - 11, 5}, Qt::SizeVerCursor, 3, Qt::TopEdge},
        {poRight, {W - 6, 5, 5, H - 11}, Qt::SizeHorCursor, 2, Qt::RightEdge},
        {poBottom, {5, H - 6, W - 11, 5}, Qt::SizeVerCursor, 6, Qt::BottomEdge},
        {poLeftTop, {0, 0, 5, 5}, Qt::SizeFDiagCursor, 4, Qt::LeftEdge | Qt::TopEdge},
        {poRightTop, {W - 6, 0, 5, 5}, Qt::SizeBDiagCursor, 5, Qt::RightEdge | Qt::TopEdge},
        {poLeftBottom, {0, H - 6, 5, 5}, Qt::SizeBDiagCursor, 7, Qt::LeftEdge | Qt::BottomEdge},
        {poRightBottom, {W - 6, H - 6, 5, 5}, Qt::SizeFDiagCursor, 8, Qt::RightEdge | Qt::BottomEdge},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        TAreaMouseResize* g = p.Grip(c.pos);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->geometry(), c.geometria);
        EXPECT_EQ(g->cursor().shape(), c.cursor);
        EXPECT_EQ(g->CodigoRedimensionamento(), c.codigo);
        j.redimensionamentos.clear();
        mouse(*g, QEvent::MouseButtonPress, {1, 1});
        ASSERT_EQ(j.redimensionamentos.size(), 1u);
        EXPECT_EQ(j.redimensionamentos[0], c.bordas);
    }
    // Grips follow the size (anchored).
    j.form->resize(900, 600);
    // Anchored to the corner: 900 - 6 = 894 and 600 - 6 = 594.
    EXPECT_EQ(p.Grip(poRightBottom)->geometry(), QRect(894, 594, 5, 5));
    // Maximised: presses on the grips are ignored, and do not move the window either.
    j.form->showMaximized();
    ASSERT_TRUE(j.form->isMaximized());
    j.redimensionamentos.clear();
    // When maximised, no grip asks for a resize, and no grip press turns into a move either.
    for (const auto& c : casos) mouse(*p.Grip(c.pos), QEvent::MouseButtonPress, {1, 1});
    EXPECT_TRUE(j.redimensionamentos.empty());
    EXPECT_EQ(j.movimentos, 0);
}

TEST(Wallpaper, MaximizarPorBotaoEDuploClique) {
    Janela j;
    TWallpaperIntegrador& p = *j.painel;
    int duplos = 0;
    // Counts the panel's double-click signal, which still fires when maximising is switched off.
    QObject::connect(&p, &TWallpaperIntegrador::duploClique, [&] { ++duplos; });
    auto duplo = [&] { mouse(p, QEvent::MouseButtonDblClick, {300, 300}); };

    duplo();
    EXPECT_EQ(duplos, 1);
    EXPECT_TRUE(j.form->isMaximized());
    // The maximise button switches to its restore face whenever the form is maximised.
    EXPECT_TRUE(p.BotaoMaximizar()->Maximizado());   // restore face
    emit p.BotaoMaximizar()->clicked();
    EXPECT_FALSE(j.form->isMaximized());
    EXPECT_FALSE(p.BotaoMaximizar()->Maximizado());
    // The button follows a state change made elsewhere.
    j.form->showMaximized();
    EXPECT_TRUE(p.BotaoMaximizar()->Maximizado());
    j.form->showNormal();
    EXPECT_FALSE(p.BotaoMaximizar()->Maximizado());

    // With the maximise button disabled neither way changes the state.
    p.setEnableMaximizar(false);
    duplo();
    p.AlternarMaximizar();
    EXPECT_FALSE(j.form->isMaximized());
    // Double-clicking still emits the signal (a second time), but neither it nor AlternarMaximizar
    // changes the form's state.
    EXPECT_EQ(duplos, 2);
}

TEST(Wallpaper, FecharFechaAJanela) {
    Janela j;
    emit j.painel->BotaoFechar()->clicked();
    // The close button only has to leave the form hidden; the Janela still owns it afterwards.
    EXPECT_FALSE(j.form->isVisible());
}

// The dark theme sets the panel, area, border, text and button colours and the dark logo. It then
// reads back as custom, while the colours it set stay. The light theme restores the defaults
// checked in CriacaoPreencheAJanela.
TEST(Wallpaper, Temas) {
    Janela j;
    TWallpaperIntegrador& p = *j.painel;
    const QImage escuro = QPixmap(QStringLiteral(":/vtq/kit/INTEGRADORTHEME.png")).toImage();
    const QImage claro = QPixmap(QStringLiteral(":/vtq/kit/INTEGRADOR.png")).toImage();
    ASSERT_FALSE(escuro.isNull());
    ASSERT_NE(escuro, claro);

    p.setTema(twEscuro);
    EXPECT_EQ(p.Tema(), twCustom);   // reads back custom, the colours stay
    EXPECT_EQ(p.Cor(), QColor(45, 47, 50));
    EXPECT_EQ(p.AreaCliente().Color(), QColor(45, 47, 50));
    EXPECT_EQ(p.AreaCliente().BorderColor(), QColor(26, 28, 30));
    EXPECT_TRUE(p.InverterBotoesSistema());
    for (TBorderButtonVTQ* b :
         std::initializer_list<TBorderButtonVTQ*>{p.BotaoFechar(), p.BotaoMaximizar(), p.BotaoMinimizar()})
        EXPECT_TRUE(b->CorFrenteInvertida());
    EXPECT_EQ(p.CorFontTitulo(), QColor(Qt::white));
    EXPECT_EQ(p.CorFontSubTitulo(), QColor(Qt::white));
    EXPECT_EQ(p.Logotipo().toImage(), escuro);
    // The close glyph is white on the dark panel.
    EXPECT_EQ(p.BotaoFechar()->Glyph().toImage().pixelColor(1, 1), QColor(Qt::white));

    // Choosing custom keeps whatever colours are in place.
    p.setTema(twCustom);   // changes nothing
    EXPECT_EQ(p.Cor(), QColor(45, 47, 50));

    p.setTema(twClaro);
    EXPECT_EQ(p.Cor(), QColor(220, 220, 220));
    EXPECT_EQ(p.AreaCliente().BorderColor(), QColor(192, 192, 192));
    EXPECT_FALSE(p.BotaoMinimizar()->CorFrenteInvertida());
    EXPECT_EQ(p.CorFontTitulo(), QColor(8, 59, 102));
    EXPECT_EQ(p.Logotipo().toImage(), claro);
}

TEST(Wallpaper, LinhasMudamDeCorComAFonteDoTitulo) {
    Janela j;
    TWallpaperIntegrador& p = *j.painel;
    const QColor padrao = QApplication::palette().color(QPalette::WindowText);
    // Until a title font is set, the lines keep the application's text colour.
    EXPECT_EQ(p.LabelVersao()->palette().color(QPalette::WindowText), padrao);
    auto conferir = [&](const QColor& cor) {
        for (QLabel* l : {p.LabelVersao(), p.LabelNomePrograma(), p.LabelUsuario()})
            EXPECT_EQ(l->palette().color(QPalette::WindowText), cor) << l->objectName().toStdString();
    };
    // Setting the title font, even to the same font, makes the three lines take the title colour,
    // and later theme changes carry them along.
    p.setFontTitulo(p.FontTitulo());
    conferir(QColor(8, 59, 102));
    // On the dark theme the lines are white like the title, not dark blue on dark grey.
    p.setTema(twEscuro);
    conferir(QColor(Qt::white));
    p.setTema(twClaro);
    conferir(QColor(8, 59, 102));
}

TEST(Wallpaper, ColecaoDeBotoesAdicionais) {
    Janela a, b;
    TBotaoAdicional* x = a.painel->BotoesAdicionais().Add();
    x->setTag(7);
    TBotaoAdicional* y = a.painel->BotoesAdicionais().Add();
    // Moving an item between panels takes its button along.
    b.painel->BotoesAdicionais().AddItem(y, -1);
    EXPECT_EQ(a.painel->BotoesAdicionais().Count(), 1);
    EXPECT_EQ(b.painel->BotoesAdicionais().Count(), 1);
    EXPECT_EQ(y->Botao()->parentWidget(), b.painel);
    EXPECT_EQ(y->Botao()->x(), 1027 - 187);
    // Moving inside a collection.
    TBotaoAdicional* z = a.painel->BotoesAdicionais().Add();
    // Adding an item that is already in the collection at index 0 reorders it instead of
    // duplicating it.
    a.painel->BotoesAdicionais().AddItem(z, 0);
    EXPECT_EQ(a.painel->BotoesAdicionais().Items(0), z);
    EXPECT_EQ(a.painel->BotoesAdicionais().Items(1), x);
    // Copying a collection copies the items' settings.
    x->setVisible(false);
    // Copying takes the items' settings, such as the tag and visibility. Afterwards the panel has
    // exactly three caption buttons and two extras as direct children, so none of the buttons it
    // had before is left over.
    b.painel->setBotoesAdicionais(a.painel->BotoesAdicionais());
    ASSERT_EQ(b.painel->BotoesAdicionais().Count(), 2);
    EXPECT_EQ(b.painel->BotoesAdicionais().Items(1)->Tag(), 7);
    EXPECT_FALSE(b.painel->BotoesAdicionais().Items(1)->Visible());
    EXPECT_EQ(b.painel->findChildren<TBorderButtonVTQ*>(QString(), Qt::FindDirectChildrenOnly).size(), 3 + 2);
}

TEST(Wallpaper, UsuarioBDParamStrNaoMostraOArgumento) {
    // Run twice by CTest: without arguments, and with a connection text as first argument.
    const QStringList args = QCoreApplication::arguments();
    Janela j;
    TWallpaperIntegrador& p = *j.painel;
    p.setUsuarioSistema(QStringLiteral(" joao"));
    ASSERT_TRUE(p.UsuarioBDParamStr());
    // With a launch argument, the line shows fixed text before the trimmed user and never any
    // argument itself. Without one, only the trimmed user shows.
    if (args.size() > 1) {
        EXPECT_EQ(p.LabelUsuario()->text(), "usuariobdjoao");
        for (const QString& a : args.mid(1)) EXPECT_FALSE(p.LabelUsuario()->text().contains(a));
    } else {
        EXPECT_EQ(p.LabelUsuario()->text(), "joao");
    }
    // Switched off, the window's own text is shown instead.
    p.setUsuarioBD(QStringLiteral("VTQ@ORCL - "));
    p.setUsuarioBDParamStr(false);
    // Switched off, "VTQ@ORCL - " is trimmed to "VTQ@ORCL -" and joined directly to "joao".
    EXPECT_EQ(p.LabelUsuario()->text(), "VTQ@ORCL -joao");
}

// The lookup dialog wears the frame with the console's user line: without a logon it is empty,
// never the launch argument's placeholder (run by CTest also with an argument).
TEST(Wallpaper, UsuarioBDParamStrDesligadoNoDialogoDePesquisa) {
    // No login module may be loaded, so the console has no logon and the user line is expected to
    // be empty.
    ASSERT_EQ(dmLogin, nullptr);
    vtq::erp::TPesquisar pesquisa(QStringLiteral("psqTeste"));
    pesquisa.Titulo = QStringLiteral("Pesquisar Filial");
    // Shown so the dialog's frame panel exists and its user line has been laid out before it is
    // read.
    vtq::ui::TfrmPesquisar dialogo(pesquisa, 0, QString(), false);
    dialogo.show();
    ASSERT_NE(dialogo.wallpaper(), nullptr);
    EXPECT_FALSE(dialogo.wallpaper()->UsuarioBDParamStr());
    EXPECT_EQ(dialogo.wallpaper()->LabelUsuario()->text(), QString());
}
