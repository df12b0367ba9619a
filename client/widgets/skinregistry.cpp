/*
 * Builds complete skins from a table of colour sets. find() picks a row by name and derives both
 * the palette and the style sheet from it, so that what the style paints and what the sheet paints
 * use the same colours. names() lists the same table, so a new row is both listed and found
 * without further changes. Nothing is cached: each successful find() builds its skin anew.
 */
#include "skinregistry.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

namespace {

// The colours a skin is built from; the palette and the style sheet follow from them.
struct Colours
{
    // The key that find() compares and names() lists. It must be unique, because find() stops at
    // the first match.
    const char* name;
    // Tells paletteOf() which way to shift the derived shades; the style sheet does not depend on
    // it.
    bool dark;
    const char* window;
    const char* base;
    const char* alternateBase;
    const char* text;
    const char* button;
    const char* buttonBottom; // gradient end of buttons and headers; equal to button for flat skins
    const char* border;
    const char* highlight;
    const char* highlightText;
    const char* accent; // group box titles, focused frames
    const char* grid;   // grid lines
    // Corner radius in pixels; 0 gives square corners.
    int radius;
};

// The rows are filled by position and nearly all fields are strings, so the compiler would not
// notice two swapped colours. Changing the field order in Colours means changing every row.
const Colours skins[] = {
    // Flat white with the blue of the office suite it is named after.
    {"Office2013White", false, "#ffffff", "#ffffff", "#f7f7f7", "#262626", "#ffffff", "#ffffff", "#c6c6c6",
     "#cde6f7", "#262626", "#2b579a", "#e1e1e1", 0},
    // Soft grey with glossy gradients and rounded buttons.
    {"McSkin", false, "#ececec", "#ffffff", "#f3f6fa", "#1d1d1d", "#fdfdfd", "#dadada", "#a8a8a8", "#3875d7",
     "#ffffff", "#3b6fb6", "#dedede", 4},
    // Charcoal with steel blue selection.
    {"Black", true, "#2b2b2b", "#1e1e1e", "#252525", "#e6e6e6", "#4a4a4a", "#303030", "#5c5c5c", "#5a7fb5",
     "#ffffff", "#8fb3e8", "#3a3a3a", 2},
    // Dark slate with an amber accent.
    {"DarkRoom", true, "#3a3f44", "#2f3337", "#353a3e", "#dfe3e6", "#50575e", "#40464c", "#62696f", "#c47d2c",
     "#ffffff", "#e0a458", "#454b50", 3},
    // Light blue panels with deep blue selection.
    {"Blue", false, "#d7e4f2", "#ffffff", "#eef4fb", "#10243e", "#eef4fb", "#bcd3ec", "#8eaed3", "#3d7cc9",
     "#ffffff", "#1d4f91", "#c9d9ec", 3},
    // Warm cream and caramel.
    {"Caramel", false, "#eadfcf", "#fffaf2", "#f7efe2", "#3b2a18", "#f6ecdc", "#d8c09a", "#b39a74", "#b5763a",
     "#ffffff", "#8a5424", "#e3d5bf", 3},
    // Pale lilac with plum selection.
    {"Lilian", false, "#f3e9f2", "#ffffff", "#fbf4fa", "#3a2238", "#f8eef7", "#dcbcd8", "#c39bbf", "#a14d9a",
     "#ffffff", "#7d3577", "#ecdcea", 5},
    // Fresh green.
    {"Springtime", false, "#e8f3e1", "#ffffff", "#f3f9ef", "#1f3515", "#f1f8ec", "#bcdca6", "#93bf78",
     "#5a9a3c", "#ffffff", "#3e7526", "#d6e9ca", 4},
};

// Fills the palette from one row. Roles without a colour of their own are derived by lightening or
// darkening the window or text colour, in a direction that depends on whether the skin is dark.
QPalette paletteOf(const Colours& c)
{
    QPalette p;
    const QColor window(c.window), base(c.base), text(c.text), button(c.button), highlight(c.highlight);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(c.alternateBase));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, c.dark ? QColor("#ffffff") : QColor("#ffffff"));
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, QColor(c.highlightText));
    // A dark skin lifts the tooltip a little above its window colour, since light text would be
    // unreadable on the pale yellow of the light skins.
    p.setColor(QPalette::ToolTipBase, c.dark ? window.lighter(130) : QColor("#ffffe1"));
    p.setColor(QPalette::ToolTipText, text);
    // Moves the text colour towards the background: #262626 lightened by 250 gives #5f5f5f, and
    // light text on a dark skin is darkened instead.
    p.setColor(QPalette::PlaceholderText, c.dark ? text.darker(160) : text.lighter(250));
    p.setColor(QPalette::Link, QColor(c.accent));
    p.setColor(QPalette::Light, c.dark ? window.lighter(150) : window.lighter(110));
    // On a light skin this shade is darker than the window, because a white window cannot get any
    // lighter: darker(105) turns 255 into about 243.
    p.setColor(QPalette::Midlight, c.dark ? window.lighter(125) : window.darker(105));
    // The style sheet draws the text of disabled push buttons with palette(mid), so this colour
    // shows there as well as in borders.
    p.setColor(QPalette::Mid, QColor(c.border));
    p.setColor(QPalette::Dark, c.dark ? window.darker(150) : window.darker(140));
    p.setColor(QPalette::Shadow, QColor(0, 0, 0));
    const QColor disabledText = c.dark ? text.darker(200) : text.lighter(300);
    // setColor() without a group writes all groups, so the disabled colours must come after the
    // general ones or they would be overwritten. They end up near mid grey in both kinds of skin:
    // #262626 lightened by 300 gives #727272, and #e6e6e6 darkened by 200 gives #737373.
    p.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    p.setColor(QPalette::Inactive, QPalette::Highlight, highlight);
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, QColor(c.highlightText));
    return p;
}

// Fills a style sheet template by replacing its @ marks with the row's colours. The marks are
// plain text to QString, so one that is misspelt or has no replacement below stays in the sheet.
QString styleSheetOf(const Colours& c)
{
    // Runs from top to bottom; a skin whose two button colours are equal gets a flat surface from
    // the same rule.
    const QString gradient = QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)")
                                 .arg(QLatin1String(c.button), QLatin1String(c.buttonBottom));
    // The same two colours in reverse, so a pressed button looks sunken; on a flat skin it looks
    // no different.
    const QString pressed = QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)")
                                .arg(QLatin1String(c.buttonBottom), QLatin1String(c.button));
    QString sheet = QStringLiteral(R"(
QPushButton { background: @gradient; color: @text; border: 1px solid @border; border-radius: @radiuspx; padding: 3px 10px; }
QPushButton:hover { border-color: @highlight; }
QPushButton:pressed, QPushButton:checked { background: @pressed; }
QPushButton:disabled { color: palette(mid); }
QPushButton:flat { background: transparent; border: none; }
QToolButton { border: 1px solid transparent; border-radius: @radiuspx; padding: 2px; color: @text; }
QToolButton:hover { border-color: @border; background: @gradient; }
QHeaderView::section { background: @gradient; color: @text; border: none; border-right: 1px solid @border; border-bottom: 1px solid @border; padding: 3px 4px; }
QTableView { gridline-color: @grid; selection-background-color: @highlight; selection-color: @highlighttext; }
QTableView QTableCornerButton::section { background: @gradient; border: none; border-right: 1px solid @border; border-bottom: 1px solid @border; }
QGroupBox { border: 1px solid @border; border-radius: @radiuspx; margin-top: 1.2em; padding-top: 4px; }
QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 4px; color: @accent; font-weight: bold; }
QLineEdit, QComboBox, QSpinBox, QPlainTextEdit, QTextEdit, QDateEdit { border: 1px solid @border; border-radius: @radiuspx; background: @base; color: @text; padding: 1px 3px; }
QLineEdit:focus, QComboBox:focus, QSpinBox:focus, QPlainTextEdit:focus, QTextEdit:focus, QDateEdit:focus { border-color: @accent; }
QMenu { background: @base; color: @text; border: 1px solid @border; }
QMenu::item:selected { background: @highlight; color: @highlighttext; }
QToolTip { border: 1px solid @border; padding: 2px; }
QStatusBar { background: @gradient; color: @text; border-top: 1px solid @border; }
QTabWidget::pane { border: 1px solid @border; }
QTabBar::tab { background: @gradient; border: 1px solid @border; padding: 3px 10px; color: @text; }
QTabBar::tab:selected { background: @base; border-bottom-color: @base; }
QSlider::groove:horizontal { height: 4px; background: @border; border-radius: 2px; }
QSlider::handle:horizontal { width: 12px; margin: -5px 0; border-radius: 6px; background: @highlight; }
)");
    sheet.replace(QStringLiteral("@gradient"), gradient);
    sheet.replace(QStringLiteral("@pressed"), pressed);
    // Must be replaced before @highlight, which is the beginning of this mark: the other way
    // round, @highlighttext would turn into a colour followed by "text", such as "#cde6f7text".
    sheet.replace(QStringLiteral("@highlighttext"), QLatin1String(c.highlightText));
    sheet.replace(QStringLiteral("@highlight"), QLatin1String(c.highlight));
    sheet.replace(QStringLiteral("@text"), QLatin1String(c.text));
    sheet.replace(QStringLiteral("@border"), QLatin1String(c.border));
    sheet.replace(QStringLiteral("@base"), QLatin1String(c.base));
    sheet.replace(QStringLiteral("@accent"), QLatin1String(c.accent));
    sheet.replace(QStringLiteral("@grid"), QLatin1String(c.grid));
    // The template writes @radiuspx, so only the number is put in and the unit remains: a radius
    // of 4 gives "4px".
    sheet.replace(QStringLiteral("@radius"), QString::number(c.radius));
    return sheet;
}

} // namespace

namespace SkinRegistry {

QStringList names()
{
    QStringList list;
    for (const Colours& skin : skins)
        list << QString::fromLatin1(skin.name);
    // Sorts by the rules of the default locale rather than by character codes, so the result does
    // not depend on the order of the table.
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseSensitive);
    std::sort(list.begin(), list.end(),
              [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return list;
}

std::optional<Skin> find(const QString& name)
{
    // The match is exact and case-sensitive: "Black" is found, "black" is not. An empty optional
    // tells the caller that there is no such skin.
    for (const Colours& colours : skins)
        if (name == QLatin1String(colours.name))
            return Skin{name, paletteOf(colours), styleSheetOf(colours), colours.dark};
    return std::nullopt;
}

QString designSkinName()
{
    // Must name a row of the table. SkinController applies it at construction, and an unknown name
    // would leave it with no skin and an empty skin name.
    return QStringLiteral("Office2013White");
}

} // namespace SkinRegistry
