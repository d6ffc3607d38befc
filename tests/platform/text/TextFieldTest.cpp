/*
 * Exercises TextField from measuring up to painted pixels. The metrics, text, layout and scroll
 * tests build a field with field(), change one setting and compare the sizes, line counts or HTML
 * it reports, mostly against a second measurement so that no font-dependent number is written
 * down. The hit test needs a stage and so creates a runtime. The drawing tests share a fixture
 * that paints into a small cairo image and counts pixels of a given colour per region.
 */
#include "platform/text/TextField.hpp"

#include "platform/display/PointerInput.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/render/RenderContext.hpp"
#include "platform/render/Renderer.hpp"
#include "tests/support/TestRuntime.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace pf {
namespace {

// The default format must be set before the text, because setText() gives new text the default
// format of that moment.
std::shared_ptr<TextField> field(const std::string& text, TextFormat format = {})
{
    auto f = std::make_shared<TextField>();
    f->setDefaultTextFormat(format);
    f->setText(text);
    return f;
}

// Each call measures a fresh field, so no format or box from an earlier measurement can leak into
// the next.
double widthOf(const std::string& text, TextFormat format = {})
{
    return field(text, format)->textWidth();
}

TEST(TextFieldMetrics, GrowWithTextAndLines)
{
    const auto empty = field("");
    // An empty field has no width but still counts as one line.
    EXPECT_EQ(empty->textWidth(), 0.0);
    EXPECT_EQ(empty->numLines(), 1);

    double previous = 0.0;
    for (const char* text : {"i", "iM", "iMW", "iMW iMW"}) {
        SCOPED_TRACE(text);
        const double w = widthOf(text);
        EXPECT_GT(w, previous);
        previous = w;
    }
    const auto one = field("Hello");
    const auto two = field("Hello\nHello");
    // \r\n is a single break, not two, so this text has three lines, and text() returns all its
    // breaks as \n.
    const auto three = field("Hello\r\nHello\rHello");
    EXPECT_GT(one->textHeight(), 8.0);
    EXPECT_EQ(two->numLines(), 2);
    EXPECT_EQ(three->numLines(), 3);
    EXPECT_EQ(three->text(), "Hello\nHello\nHello");
    EXPECT_NEAR(two->textHeight(), 2.0 * one->textHeight(), 0.01);
    EXPECT_NEAR(two->textWidth(), one->textWidth(), 0.01);

    // Leading is added between lines and not after the last one, so two lines grow by 5 and not by
    // 10.
    const auto led = field("Hello\nHello", {.leading = 5.0});
    EXPECT_NEAR(led->textHeight(), two->textHeight() + 5.0, 0.01);
}

TEST(TextFieldMetrics, FormatsChangeTheMeasuredSize)
{
    const double regular = widthOf("Pelmo");
    // Size 24 is twice the default 12. The factor 1.5 leaves room for rounding of glyph widths.
    EXPECT_GT(widthOf("Pelmo", {.size = 24.0}), 1.5 * regular);
    EXPECT_GT(widthOf("Pelmo", {.bold = true}), regular);
    // Five letters have four gaps, so a spacing of 3 adds 12; nothing is added after the last
    // letter.
    EXPECT_NEAR(widthOf("Pelmo", {.letterSpacing = 3.0}), regular + 4 * 3.0, 0.01);
    // Unknown names fall back to DejaVu Sans; the device names map to their DejaVu family.
    EXPECT_NEAR(widthOf("Pelmo", {.font = "No Such Font Anywhere"}), regular, 0.01);
    EXPECT_NEAR(widthOf("Pelmo", {.font = "_sans"}), regular, 0.01);
    EXPECT_NE(widthOf("Pelmo", {.font = "_typewriter"}), regular);
    // Absurd sizes are clamped, not passed to the font engine.
    EXPECT_GT(widthOf("P", {.size = -5.0}), 0.0);
    EXPECT_LT(widthOf("P", {.size = 1e12}), 2000.0);
}

TEST(TextFieldText, PlainTextShowsMarkupAndHtmlTextRendersIt)
{
    const auto f = field("<b>not bold</b> &amp;");
    EXPECT_EQ(f->text(), "<b>not bold</b> &amp;");
    // The markup counts as visible characters here: 3 for the opening tag, 8 for the words, 4 for
    // the closing tag, 1 space and 5 for the entity make 21.
    EXPECT_EQ(f->length(), 21u);
    const double literal = f->textWidth();

    f->setHtmlText("<b>not bold</b> &amp;");
    EXPECT_EQ(f->text(), "not bold &");
    EXPECT_LT(f->textWidth(), literal);
    EXPECT_NE(f->htmlText().find("<b>not bold</b>"), std::string::npos);

    // appendText() takes plain text even after setHtmlText(), so the <i> stays readable instead of
    // starting italics. The length counts characters, not bytes: 10 plus 5 is 15, although é takes
    // two bytes in UTF-8.
    f->appendText(" é<i>");
    EXPECT_EQ(f->text(), "not bold & é<i>");
    EXPECT_EQ(f->length(), 15u);
    // A lone lead byte is not valid UTF-8 and is replaced by U+FFFD.
    f->setText("\xC3");
    EXPECT_EQ(f->text(), "\xEF\xBF\xBD");
}

TEST(TextFieldText, SetTextFormatAppliesToARangeAndAlignToWholeParagraphs)
{
    const auto f = field("abc\ndef\nghi");
    f->setMultiline(true);
    const double before = f->textWidth();
    // The end index is exclusive: 0 to 2 covers a and b, and c keeps its weight.
    f->setTextFormat({.size = 30.0, .bold = true}, 0, 2);
    EXPECT_GT(f->textWidth(), before);
    EXPECT_EQ(f->htmlText().find("<b>c"), std::string::npos);
    EXPECT_NE(f->htmlText().find("<b>ab</b>"), std::string::npos);

    // Index 5 is the e of def, but alignment belongs to a paragraph, so the whole of def is
    // centred while abc stays left.
    f->setTextFormat({.align = TextAlign::Center}, 5);
    const std::string html = f->htmlText();
    EXPECT_NE(html.find("<p align=\"left\">"), std::string::npos) << html;
    EXPECT_NE(html.find("<p align=\"center\"><font face=\"DejaVu Sans\" size=\"12\" color=\"#000000\">def</font></p>"),
              std::string::npos)
        << html;

    // New text takes the default format, not the one set on the old text.
    f->setText("abc");
    EXPECT_EQ(f->htmlText().find("<b>"), std::string::npos);
}

TEST(TextFieldLayout, WordWrapKeepsLinesInsideTheBox)
{
    const std::string text = "the quick brown fox jumps over the lazy dog again and again";
    const auto f = field(text);
    f->setBoxWidth(100.0);
    // Without word wrap the box width has no influence on the lines, so the text is wider than the
    // box.
    EXPECT_EQ(f->numLines(), 1);
    EXPECT_GT(f->textWidth(), 100.0);

    f->setWordWrap(true);
    const int narrowLines = f->numLines();
    EXPECT_GT(narrowLines, 2);
    // Lines must fit between the gutters, so a box of 100 leaves 100 minus two gutters for the
    // text.
    EXPECT_LE(f->textWidth(), 100.0 - 2 * TextField::Gutter);

    f->setBoxWidth(250.0);
    EXPECT_LT(f->numLines(), narrowLines);
    EXPECT_LE(f->textWidth(), 250.0 - 2 * TextField::Gutter);

    // A word with no place to break and wider than the box is split inside the word.
    const auto word = field("Unbreakablewordthatislongerthanthebox");
    word->setWordWrap(true);
    word->setBoxWidth(60.0);
    EXPECT_GT(word->numLines(), 1);
}

// Auto size may move x, but the point x + anchor * boxWidth has to stay put. Starting at x 50 and
// width 300, that point is 50 for Left, 200 for Center and 350 for Right. The starting box must be
// set before the mode, as the anchor is taken from it.
TEST(TextFieldLayout, AutoSizeFitsTheBoxAndKeepsTheAnchoredEdge)
{
    struct Case {
        TextFieldAutoSize mode;
        double anchor; // 0 left edge, 0.5 middle, 1 right edge
    };
    const Case cases[] = {
        {TextFieldAutoSize::Left, 0.0}, {TextFieldAutoSize::Center, 0.5}, {TextFieldAutoSize::Right, 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        const auto f = field("Score : 1200");
        f->setX(50.0);
        f->setBoxWidth(300.0);
        f->setBoxHeight(80.0);
        f->setAutoSize(c.mode);
        const double w = f->textWidth() + 2 * TextField::Gutter;
        EXPECT_NEAR(f->boxWidth(), w, 1e-9);
        EXPECT_NEAR(f->boxHeight(), f->textHeight() + 2 * TextField::Gutter, 1e-9);
        EXPECT_NEAR(f->x() + c.anchor * f->boxWidth(), 50.0 + c.anchor * 300.0, 1e-9);
        EXPECT_NEAR(f->width(), w, 1e-9);

        // Longer text grows the box around the same anchor.
        f->setText("Score : 1200000");
        EXPECT_GT(f->boxWidth(), w);
        EXPECT_NEAR(f->x() + c.anchor * f->boxWidth(), 50.0 + c.anchor * 300.0, 1e-9);
    }

    // With word wrap on, the width is an input to the layout, so auto size adapts the height
    // alone. Box width and x stay as they were, even in Center mode.
    const auto wrapped = field("one two three four five six seven eight nine ten");
    wrapped->setWordWrap(true);
    wrapped->setBoxWidth(80.0);
    wrapped->setAutoSize(TextFieldAutoSize::Center);
    EXPECT_EQ(wrapped->boxWidth(), 80.0);
    EXPECT_EQ(wrapped->x(), 0.0);
    EXPECT_NEAR(wrapped->boxHeight(), wrapped->textHeight() + 2 * TextField::Gutter, 1e-9);
    EXPECT_GT(wrapped->numLines(), 2);
}

TEST(TextFieldScroll, LongTextScrollsLineByLine)
{
    // The height of a one-line field serves as the unit, which keeps the scroll numbers
    // independent of the font.
    const double lineHeight = field("x")->textHeight();
    std::string text;
    for (int i = 1; i <= 20; ++i) {
        text += "line " + std::to_string(i) + (i < 20 ? "\n" : "");
    }
    const auto f = field(text);
    f->setBoxHeight(2 * TextField::Gutter + 5.5 * lineHeight);
    EXPECT_EQ(f->numLines(), 20);
    EXPECT_EQ(f->scrollV(), 1);
    EXPECT_EQ(f->bottomScrollV(), 5);
    EXPECT_EQ(f->maxScrollV(), 16);

    f->setScrollV(7);
    EXPECT_EQ(f->scrollV(), 7);
    EXPECT_EQ(f->bottomScrollV(), 11);
    // Values out of range are clamped to 1 and maxScrollV() instead of being refused.
    f->setScrollV(100);
    EXPECT_EQ(f->scrollV(), 16);
    EXPECT_EQ(f->bottomScrollV(), 20);
    f->setScrollV(-3);
    EXPECT_EQ(f->scrollV(), 1);

    f->setScrollV(16);
    f->setText("short");
    EXPECT_EQ(f->maxScrollV(), 1);
    EXPECT_EQ(f->scrollV(), 1);
    EXPECT_EQ(f->bottomScrollV(), 1);
}

// The box spans x 10 to 60 and y 20 to 50. With no text and alpha 0 there is nothing to see, so a
// hit can come from the box alone.
TEST(TextFieldHit, TheWholeBoxHitsEvenAtAlphaZero)
{
    test::TestRuntime t;
    const auto f = field("");
    f->setName("txt");
    f->setX(10.0);
    f->setY(20.0);
    f->setBoxWidth(50.0);
    f->setBoxHeight(30.0);
    f->setAlpha(0.0);
    t.stage().addChild(f);
    EXPECT_TRUE(f->isInteractive());
    EXPECT_EQ(f->kind(), DisplayKind::TextField);
    EXPECT_EQ(f->getBounds(&t.stage()), (Rectangle{10.0, 20.0, 50.0, 30.0}));
    EXPECT_TRUE(f->hitTestPoint(11.0, 21.0, true));
    EXPECT_TRUE(f->hitTestPoint(59.0, 49.0, true));
    EXPECT_FALSE(f->hitTestPoint(61.0, 30.0, true));
    EXPECT_EQ(t.stage().pointer().pick({30.0, 30.0}), f);
    EXPECT_NE(t.stage().pointer().pick({5.0, 5.0}), f);
}

class TextRender : public ::testing::Test {
protected:
    static constexpr int Width = 80;
    static constexpr int Height = 60;

    void SetUp() override
    {
        m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Width, Height);
        m_cairo = cairo_create(m_surface);
    }
    void TearDown() override
    {
        cairo_destroy(m_cairo);
        cairo_surface_destroy(m_surface);
    }

    // Repaints the shared surface from scratch. Painting with CLEAR makes each pixel transparent,
    // so count() sees nothing of an earlier draw, and save and restore keep that operator away
    // from the text. The flush is needed before the pixel memory is read directly.
    void draw(const TextField& f, const ColorTransform& ct = {})
    {
        cairo_save(m_cairo);
        cairo_set_operator(m_cairo, CAIRO_OPERATOR_CLEAR);
        cairo_paint(m_cairo);
        cairo_restore(m_cairo);
        RenderContext context(m_cairo, RenderQuality::Best, ct);
        f.drawContent(context);
        cairo_surface_flush(m_surface);
    }

    // Pixels in [y0, y1) whose colour is close to the opaque 0xRRGGBB.
    int count(std::uint32_t rgb, int y0 = 0, int y1 = Height, int x0 = 0, int x1 = Width) const
    {
        const unsigned char* data = cairo_image_surface_get_data(m_surface);
        const int stride = cairo_image_surface_get_stride(m_surface);
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            // The stride is in bytes and may exceed four times the width, so the row address is
            // worked out in bytes before the cast.
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
            for (int x = x0; x < x1; ++x) {
                const std::uint32_t p = row[x];
                // The smaller value is taken from the larger because an unsigned difference would
                // otherwise wrap round.
                auto near = [](std::uint32_t a, std::uint32_t b) { return (a > b ? a - b : b - a) < 40; };
                // The alpha test drops soft glyph edges. It also keeps a count of black honest,
                // since cleared pixels are all zero and would match 0x000000.
                if ((p >> 24) > 220 && near((p >> 16) & 0xFF, (rgb >> 16) & 0xFF) &&
                    near((p >> 8) & 0xFF, (rgb >> 8) & 0xFF) && near(p & 0xFF, rgb & 0xFF)) {
                    ++n;
                }
            }
        }
        return n;
    }

    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cairo = nullptr;
};

TEST_F(TextRender, DrawsEachRunInItsColourAndScrolls)
{
    TextField f;
    f.setMultiline(true);
    f.setDefaultTextFormat({.size = 20.0});
    f.setBoxWidth(60.0);
    f.setBoxHeight(50.0);
    f.setHtmlText("<font color='#FF0000'>HHH</font><br><font color='#0000FF'>HHH</font><br>HHH");
    // The three lines are equally high, so one third of the text height below the top gutter is
    // the border between the first and second line.
    const int split = static_cast<int>(TextField::Gutter + f.textHeight() / 3.0);

    draw(f);
    EXPECT_GT(count(0xFF0000, 0, split), 30);
    EXPECT_EQ(count(0x0000FF, 0, split), 0);
    EXPECT_GT(count(0x0000FF, split, Height), 30);
    // Nothing outside the box.
    EXPECT_EQ(count(0xFF0000, 0, Height, 60, Width) + count(0x0000FF, 0, Height, 60, Width), 0);

    // The blue line moves to the top and the black one below the split, while the red line is
    // scrolled out of view.
    f.setScrollV(2);
    draw(f);
    EXPECT_EQ(count(0xFF0000), 0);
    EXPECT_GT(count(0x0000FF, 0, split), 30);
    EXPECT_GT(count(0x000000, split, Height), 30);
}

TEST_F(TextRender, ColourTransformTintsTheTextAndAlignmentMovesIt)
{
    TextField f;
    f.setDefaultTextFormat({.size = 20.0, .color = 0xFF0000});
    f.setBoxWidth(Width);
    f.setBoxHeight(Height);
    f.setText("II");
    // A full tint replaces the text colour, so not one red pixel may be left.
    draw(f, ColorTransform::tint(0x00FF00, 1.0));
    EXPECT_EQ(count(0xFF0000), 0);
    EXPECT_GT(count(0x00FF00, 0, Height, 0, Width / 3), 10);
    EXPECT_EQ(count(0x00FF00, 0, Height, Width / 2, Width), 0);

    f.setTextFormat({.align = TextAlign::Right});
    draw(f);
    EXPECT_EQ(count(0xFF0000, 0, Height, 0, Width / 2), 0);
    EXPECT_GT(count(0xFF0000, 0, Height, Width * 2 / 3, Width), 10);
}

TEST_F(TextRender, TheRendererDrawsTextThroughTheParentsTransformAndColourTransform)
{
    // The field is 20 wide, and a parent at x 40 with scale 2 places it at columns 40 to 80. Blue
    // left of column 40 would mean that the parent's position was lost, and red that its colour
    // transform was.
    const auto parent = std::make_shared<Sprite>();
    parent->setX(40.0);
    parent->setScaleX(2.0);
    parent->setScaleY(2.0);
    parent->setColorTransform(ColorTransform::tint(0x0000FF, 1.0));
    const auto f = std::make_shared<TextField>();
    f->setDefaultTextFormat({.size = 10.0, .color = 0xFF0000});
    f->setBoxWidth(20.0);
    f->setBoxHeight(20.0);
    f->setText("II");
    parent->addChild(f);
    const auto root = std::make_shared<Sprite>();
    root->addChild(parent);

    // Drawing an empty field is used to clear the surface. The renderer then paints without going
    // through draw(), so the flush has to be repeated.
    draw(TextField{});
    Renderer().render(*root, m_cairo, Matrix::identity(), RenderQuality::Best);
    cairo_surface_flush(m_surface);
    EXPECT_EQ(count(0xFF0000), 0);
    EXPECT_EQ(count(0x0000FF, 0, Height, 0, 40), 0);
    EXPECT_GT(count(0x0000FF, 0, 40, 40, Width), 10);
}

} // namespace
} // namespace pf
