/*
 * Holds the list of named sample views, each with a description, a size and a factory that builds
 * the widget from a state string. The list is built once, on the first call of catalog(), but no
 * widget exists until an entry's factory is called, and each call builds a new one. Factories with
 * an unnamed parameter ignore the state; the others use it as text, symbol, category or keys,
 * mostly with a default when it is empty. The thumbnail entry alone adds a check that tells
 * whether its picture has arrived, because that one loads after the widget is built.
 */
#include "ViewCatalog.h"

#include "DesignSystem/Assets.h"
#include "DesignSystem/AtmosphereBackground.h"
#include "DesignSystem/Badges.h"
#include "DesignSystem/BannerView.h"
#include "DesignSystem/CapsuleSearchField.h"
#include "DesignSystem/EmptyStateView.h"
#include "DesignSystem/Fonts.h"
#include "DesignSystem/GlassFrame.h"
#include "DesignSystem/KeyCap.h"
#include "DesignSystem/MascotView.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "DesignSystem/ScrambleText.h"
#include "DesignSystem/SymbolView.h"
#include "DesignSystem/ThumbnailView.h"
#include "DesignSystem/Tokens.h"
#include "Indexer/ThumbnailCache.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace design;

namespace widgetshots {
namespace {

// The format is fixed to plain text because QLabel otherwise guesses, and would render a text that
// looks like HTML as markup.
QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The five glass materials side by side over the backdrop they are meant for.
class GlassGallery : public QWidget {
public:
    // The frames are laid out in a row; the backdrop stays outside the layout, or it would take a
    // place beside them instead of lying behind.
    GlassGallery()
    {
        // Created before the frames on purpose: Qt stacks later siblings on top, so a backdrop
        // made after them would cover them.
        auto *backdrop = new AtmosphereBackground(AtmosphereBackground::Intensity::full, this);
        backdrop->setObjectName(QStringLiteral("backdrop"));
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(int(Spacing::xl), int(Spacing::xl), int(Spacing::xl), int(Spacing::xl));
        layout->setSpacing(int(Spacing::lg));
        const std::pair<GlassMaterial, const char *> materials[] = {{GlassMaterial::window, "window"},
                                                                    {GlassMaterial::pane, "pane"},
                                                                    {GlassMaterial::control, "control"},
                                                                    {GlassMaterial::prominent, "prominent"},
                                                                    {GlassMaterial::clear, "clear"}};
        for (const auto &[material, name] : materials) {
            auto *frame = new GlassFrame(material, Radius::card, this);
            auto *inner = new QVBoxLayout(frame);
            auto *label = plainLabel(QLatin1String(name), frame);
            label->setFont(design::font(TextStyle::headline));
            inner->addWidget(label);
            layout->addWidget(frame);
        }
        m_backdrop = backdrop;
    }

protected:
    // The only place where the backdrop gets its size, as no layout manages it. It covers the
    // whole widget, including the margins around the frames.
    void resizeEvent(QResizeEvent *) override { m_backdrop->setGeometry(rect()); }

private:
    // Owned by this widget as its Qt parent; the pointer is kept only for resizing.
    QWidget *m_backdrop;
};

// A thumbnail of a painted sample, through a private cache in a temporary folder.
class ThumbnailSample : public QWidget {
public:
    // When readable is false nothing is written, so the view is given the path of a file that does
    // not exist.
    explicit ThumbnailSample(bool readable)
    {
        const QString path = m_dir.filePath(QStringLiteral("sample.png"));
        if (readable) {
            // A QImage of a given size starts with undefined pixels; the gradient fill below
            // covers the full 480 by 300 before the bars are drawn.
            QImage image(480, 300, QImage::Format_RGB32);
            QPainter painter(&image);
            // Runs straight down over the image's full height, from y 0 to y 300, so the first
            // colour is at the top edge and the second at the bottom.
            QLinearGradient sky(0, 0, 0, 300);
            sky.setColorAt(0, QColor(0x5B, 0xC8, 0xF5));
            sky.setColorAt(1, QColor(0x6E, 0x5C, 0xFF));
            painter.fillRect(image.rect(), sky);
            painter.fillRect(QRect(40, 60, 400, 40), Qt::white);
            // An alpha of 180 out of 255 leaves this bar about 70 percent opaque, so the gradient
            // shows through it, unlike the solid white one above.
            painter.fillRect(QRect(40, 120, 260, 20), QColor(255, 255, 255, 180));
            // Ends the painting before the image is saved, so the file gets the finished picture.
            painter.end();
            image.save(path);
        }
        // Has to exist before the view is created, because the view is handed a plain pointer to
        // it.
        m_cache = std::make_unique<indexer::ThumbnailCache>(m_dir.filePath(QStringLiteral("cache")), 10);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(int(Spacing::lg), int(Spacing::lg), int(Spacing::lg), int(Spacing::lg));
        view = new ThumbnailView(QUrl::fromLocalFile(path), QStringLiteral("sample"), 240, Radius::thumbnail,
                                 this, m_cache.get());
        layout->addWidget(view);
        // Must be set before show(): the widget then goes through Qt's normal showing, with its
        // events, without a window appearing on the screen.
        setAttribute(Qt::WA_DontShowOnScreen);
        show(); // starts the load
    }
    // Public so that the catalog's check can ask it for its image; it is a child widget and is
    // deleted with this one.
    ThumbnailView *view;

private:
    // Declared before the cache, so it is created first and destroyed last: the cache is gone
    // before its folder is removed.
    QTemporaryDir m_dir;
    std::unique_ptr<indexer::ThumbnailCache> m_cache;
};

// Wraps a few widgets in a padded horizontal row. fill runs before this returns, so the callers'
// lambdas may capture their state by reference. What fill adds to the layout becomes a child of
// the row. The closing stretch takes the spare width and keeps small items to the left; an item
// added with a stretch factor of 1, like the search field, takes that width instead, since the
// closing stretch has factor 0.
std::unique_ptr<QWidget> row(const std::function<void(QHBoxLayout *)> &fill)
{
    auto widget = std::make_unique<QWidget>();
    auto *layout = new QHBoxLayout(widget.get());
    layout->setContentsMargins(int(Spacing::lg), int(Spacing::lg), int(Spacing::lg), int(Spacing::lg));
    layout->setSpacing(int(Spacing::sm));
    fill(layout);
    layout->addStretch();
    return widget;
}

// Entries stay in the order they are pushed. Names have to be unique, because findView() returns
// the first match and a later duplicate could not be reached by name.
std::vector<View> makeCatalog()
{
    std::vector<View> views;
    views.push_back({QStringLiteral("glass"),
                     QStringLiteral("the five glass materials over the backdrop"),
                     {720, 200},
                     [](const QString &) { return std::make_unique<GlassGallery>(); }});
    // The last lambda is the readiness check. Its static_cast is unchecked and holds only for a
    // widget made by this entry's own factory, so the two must change together.
    views.push_back({QStringLiteral("thumbnail"),
                     QStringLiteral("a thumbnail of a painted sample"),
                     {272, 200},
                     [](const QString &) { return std::make_unique<ThumbnailSample>(true); },
                     [](QWidget &w) { return static_cast<ThumbnailSample &>(w).view->hasImage(); }});
    // Has no readiness check, as there is no picture to wait for.
    views.push_back({QStringLiteral("thumbnail-placeholder"),
                     QStringLiteral("a thumbnail of an unreadable file"),
                     {272, 200},
                     [](const QString &) { return std::make_unique<ThumbnailSample>(false); }});
    // The state is passed on unchanged: here empty is a case of its own, not a request for a
    // default.
    views.push_back({QStringLiteral("search-field"),
                     QStringLiteral("state: the text typed (empty shows the prompt)"),
                     {360, 56},
                     [](const QString &state) {
                         return row([&](QHBoxLayout *layout) {
                             auto *field = new CapsuleSearchField(QStringLiteral("Search screenshots"), 36,
                                                                  design::font(TextStyle::body));
                             field->setText(state);
                             layout->addWidget(field, 1);
                         });
                     }});
    views.push_back({QStringLiteral("badges"),
                     QStringLiteral("state: the category (default receipt)"),
                     {260, 52},
                     [](const QString &state) {
                         return row([&](QHBoxLayout *layout) {
                             layout->addWidget(
                                 new CategoryBadge(state.isEmpty() ? QStringLiteral("receipt") : state));
                             layout->addWidget(new SensitiveBadge);
                         });
                     }});
    // One cap for each part between plus signs: Ctrl+K gives two. split() keeps empty parts, so
    // Alt+ also gives two, the second built from an empty string.
    views.push_back({QStringLiteral("key-caps"),
                     QStringLiteral("state: keys joined by + (default Alt+Shift+Space)"),
                     {260, 54},
                     [](const QString &state) {
                         return row([&](QHBoxLayout *layout) {
                             const QString keys = state.isEmpty() ? QStringLiteral("Alt+Shift+Space") : state;
                             for (const QString &key : keys.split(QLatin1Char('+')))
                                 layout->addWidget(new KeyCap(key));
                         });
                     }});
    views.push_back(
        {QStringLiteral("empty-state"),
         QStringLiteral("state: the symbol (default cloud)"),
         {360, 280},
         [](const QString &state) {
             return std::make_unique<EmptyStateView>(
                 state.isEmpty() ? QStringLiteral("cloud") : state, QStringLiteral("No screenshots yet"),
                 QStringLiteral("Take a screenshot with Print Screen and Plimvale gives it a name."));
         }});
    // A state that is not empty replaces the notice text; the symbol and the button stay the same.
    views.push_back({QStringLiteral("banner"),
                     QStringLiteral("a notice with a wrapping text and a button"),
                     {420, 80},
                     [](const QString &state) {
                         return row([&](QHBoxLayout *layout) {
                             layout->addWidget(
                                 new BannerView(QStringLiteral("exclamationmark.triangle"),
                                                state.isEmpty()
                                                    ? QStringLiteral("Renaming is paused. New screenshots "
                                                                     "keep their names until you resume.")
                                                    : state,
                                                new QPushButton(QStringLiteral("Resume"))),
                                 1);
                         });
                     }});
    views.push_back({QStringLiteral("mascot-poses"),
                     QStringLiteral("Plim in all eight poses"),
                     {560, 340},
                     [](const QString &) {
                         auto sheet = std::make_unique<QWidget>();
                         auto *grid = new QGridLayout(sheet.get());
                         int index = 0;
                         for (const MascotPose pose : allMascotPoses()) {
                             // Each pose takes two grid rows, the picture above its label, with
                             // four poses across. Index 5 gives 5 / 4 = 1, so its picture is in
                             // row 2 and its label in row 3, both in column 1.
                             grid->addWidget(new MascotView(pose, 120, false), (index / 4) * 2, index % 4,
                                             Qt::AlignCenter);
                             grid->addWidget(plainLabel(toString(pose), sheet.get()), (index / 4) * 2 + 1,
                                             index % 4);
                             ++index;
                         }
                         return sheet;
                     }});
    // Adds one entry for each pose, named by its text form, so a new pose in allMascotPoses() gets
    // its own view without a change here.
    for (const MascotPose pose : allMascotPoses()) {
        views.push_back({QStringLiteral("mascot-") + toString(pose),
                         mascotDescription(pose),
                         {200, 200},
                         [pose](const QString &) {
                             // The holder lets the layout centre the mascot within the view's
                             // size. The pose is captured by value, since the loop variable is
                             // gone when the factory runs.
                             auto holder = std::make_unique<QWidget>();
                             auto *layout = new QVBoxLayout(holder.get());
                             layout->addWidget(new MascotView(pose, 168, true), 0, Qt::AlignCenter);
                             return holder;
                         }});
    }
    // name and intensity refer to a temporary list that ends with the loop, so the entry copies
    // the name and the factory captures the intensity by value.
    for (const auto &[name, intensity] :
         {std::pair{QStringLiteral("backdrop-full"), AtmosphereBackground::Intensity::full},
          std::pair{QStringLiteral("backdrop-subtle"), AtmosphereBackground::Intensity::subtle}}) {
        views.push_back(
            {name, QStringLiteral("the window backdrop"), {640, 400}, [intensity](const QString &) {
                 return std::make_unique<AtmosphereBackground>(intensity);
             }});
    }
    views.push_back({QStringLiteral("scramble"),
                     QStringLiteral("state: the text (shown at the end of its reveal)"),
                     {320, 40},
                     [](const QString &state) {
                         auto text = std::make_unique<ScrambleText>(
                             state.isEmpty() ? QStringLiteral("Receipt – Corner Bakery 2026-12-16") : state,
                             true, 0.7);
                         text->setFont(design::font(TextStyle::title3, QFont::DemiBold));
                         return text;
                     }});
    views.push_back({QStringLiteral("symbols"),
                     QStringLiteral("every symbol of our set, named"),
                     {640, 560},
                     [](const QString &) {
                         auto sheet = std::make_unique<QWidget>();
                         auto *grid = new QGridLayout(sheet.get());
                         // Read each time the view is built, so the sheet follows the symbol set;
                         // its fixed size may need to grow with it.
                         const QStringList names = symbolNames();
                         for (int i = 0; i < names.size(); ++i) {
                             // Starts without a parent; addLayout() below hands it to the grid,
                             // which also makes the symbol a child of the sheet.
                             auto *cell = new QVBoxLayout;
                             auto *symbol = new SymbolView(names[i], 24, PlimColor::ink);
                             cell->addWidget(symbol, 0, Qt::AlignCenter);
                             auto *label = plainLabel(names[i], sheet.get());
                             label->setFont(design::font(TextStyle::caption2));
                             // Lets a long name break over several lines where it can, instead of
                             // widening its column.
                             label->setWordWrap(true);
                             cell->addWidget(label);
                             // Five cells to a row: i = 7 lands in row 1, column 2.
                             grid->addLayout(cell, i / 5, i % 5);
                         }
                         return sheet;
                     }});
    return views;
}

} // namespace

// The list is a function-local static, so it is built on first use and exactly once. It is const
// and never changes afterwards, which keeps references and pointers into it valid while the
// program runs.
const std::vector<View> &catalog()
{
    static const std::vector<View> views = makeCatalog();
    return views;
}

// Matches the full name, case included. The result points into the shared list, so the caller must
// not delete it, and it is null for an unknown name.
const View *findView(const QString &name)
{
    // Has to iterate by reference: the address of a copied element would dangle once the function
    // returns.
    for (const View &view : catalog()) {
        if (view.name == name)
            return &view;
    }
    return nullptr;
}

} // namespace widgetshots
