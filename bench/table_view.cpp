// TableView with 100 000 rows of varying heights: the time to show the first screen, to
// scroll by one screen height and to insert one row at the top, with the number of live
// cell widgets (which must stay bounded by what is visible). TAVRENDO_BENCH_SMALL=1 takes 300 rows.
#include "BenchSize.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/lists/TableView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const int kRows = BenchSize::pick(100000, 300);
constexpr double kWidth = 375;
constexpr double kHeight = 667;

// Heights from 44 to 163 points, scattered.
double heightOf(int row)
{
    return 44 + (quint32(row) * 2654435761u >> 7) % 120;
}

class Messages final : public TableViewDataSource, public TableViewDelegate {
public:
    int tableViewNumberOfRowsInSection(TableView*, int) override { return kRows; }
    double tableViewHeightForRowAtIndexPath(TableView*, const IndexPath& p) override { return heightOf(p.row); }
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* table, const IndexPath& p) override
    {
        TableViewCell* cell = table->dequeueReusableCell(QStringLiteral("message"));
        if (!cell)
            cell = new TableViewCell(TableViewCellStyle::Subtitle, QStringLiteral("message"));
        cell->textLabel()->setText(QStringLiteral("消息 %1").arg(p.row));
        cell->detailTextLabel()->setText(QStringLiteral("高度 %1 点的一行").arg(heightOf(p.row)));
        return cell;
    }
};

struct Scene {
    Messages messages;
    std::unique_ptr<TableView> table;
    QImage frame{int(kWidth * 2), int(kHeight * 2), QImage::Format_ARGB32_Premultiplied};
    int maxVisible = 0;

    Scene()
    {
        frame.setDevicePixelRatio(2);
        table = std::make_unique<TableView>(TableViewStyle::Plain);
        Geometry::setFrame(table.get(), QRectF(0, 0, kWidth, kHeight));
        table->setDataSource(&messages);
        table->setDelegate(&messages);
    }
    ~Scene()
    {
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }
    void draw()
    {
        table->render(&frame);
        maxVisible = std::max(maxVisible, table->visibleCellCount());
    }
};

void report(benchmark::State& state, Scene& scene)
{
    state.counters["live_cells"] = scene.table->liveCellCount();
    state.counters["visible_cells_max"] = scene.maxVisible;
    // The pool may hold what one screen held before, no more.
    if (scene.table->liveCellCount() > 2 * scene.maxVisible + 4)
        state.SkipWithError("live cells are not bounded by the visible rows");
}

// Reload (heights of every row asked, offsets summed), lay out and draw one screen.
void BM_TableView_FirstScreen(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Scene scene;
        state.ResumeTiming();
        scene.table->reloadData();
        scene.draw();
        benchmark::DoNotOptimize(scene.frame.constBits());
        state.PauseTiming();
        report(state, scene);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TableView_FirstScreen)->Unit(benchmark::kMillisecond);

// Moves the content by one screen height (new cells from the pool) and draws it.
void BM_TableView_ScrollOneScreen(benchmark::State& state)
{
    Scene scene;
    scene.table->reloadData();
    scene.draw();
    const double end = scene.table->maximumContentOffset().y();
    double y = 0;
    for (auto _ : state) {
        y += kHeight;
        if (y > end)
            y = 0;
        scene.table->setContentOffset(QPointF(0, y));
        scene.draw();
    }
    report(state, scene);
    state.counters["content_height"] = scene.table->contentSize().height();
}
BENCHMARK(BM_TableView_ScrollOneScreen)->Unit(benchmark::kMicrosecond);

// Jumps to places far apart, as the scroll indicator or an index would.
void BM_TableView_Jump(benchmark::State& state)
{
    Scene scene;
    scene.table->reloadData();
    const double end = scene.table->maximumContentOffset().y();
    quint32 seed = 1;
    for (auto _ : state) {
        seed = seed * 1664525u + 1013904223u;
        scene.table->setContentOffset(QPointF(0, (seed >> 8) % quint32(end)));
        scene.draw();
    }
    report(state, scene);
}
BENCHMARK(BM_TableView_Jump)->Unit(benchmark::kMicrosecond);

// A chat whose older messages arrive on top, one at a time: the row count grows and
// rows keep their heights as they move down.
class GrowingMessages final : public TableViewDataSource, public TableViewDelegate {
public:
    int added = 0;
    int tableViewNumberOfRowsInSection(TableView*, int) override { return kRows + added; }
    double tableViewHeightForRowAtIndexPath(TableView*, const IndexPath& p) override
    {
        return heightOf(p.row - added + kRows);  // a message keeps its height as rows come on top
    }
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* table, const IndexPath& p) override
    {
        TableViewCell* cell = table->dequeueReusableCell(QStringLiteral("message"));
        if (!cell)
            cell = new TableViewCell(TableViewCellStyle::Subtitle, QStringLiteral("message"));
        cell->textLabel()->setText(QStringLiteral("消息 %1").arg(p.row - added));
        return cell;
    }
};

// Inserts one row at the top of a 100 000-row list scrolled into its middle and draws the
// screen; the rows on screen must stay where they were.
void BM_TableView_InsertAtTop(benchmark::State& state)
{
    GrowingMessages messages;
    TableView table(TableViewStyle::Plain);
    Geometry::setFrame(&table, QRectF(0, 0, kWidth, kHeight));
    table.setDataSource(&messages);
    table.setDelegate(&messages);
    table.reloadData();
    table.setContentOffset(QPointF(0, table.maximumContentOffset().y() / 2));
    QImage frame(int(kWidth * 2), int(kHeight * 2), QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    table.render(&frame);
    bool kept = true;
    for (auto _ : state) {
        const IndexPath top = table.indexPathsForVisibleRows().first();
        const double screenTop = table.rectForRowAtIndexPath(top).top() - table.contentOffset().y();
        ++messages.added;
        table.insertRowsAtIndexPaths({{0, 0}});
        table.render(&frame);
        const IndexPath moved{0, top.row + 1};
        kept = kept && table.rectForRowAtIndexPath(moved).top() - table.contentOffset().y() == screenTop
               && table.cellForRowAtIndexPath(moved) != nullptr;
    }
    table.setDataSource(nullptr);
    table.setDelegate(nullptr);
    state.counters["rows"] = kRows + messages.added;
    state.counters["live_cells"] = table.liveCellCount();
    if (!kept)
        state.SkipWithError("the visible rows moved");
}
BENCHMARK(BM_TableView_InsertAtTop)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Animation::setEnabled(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
