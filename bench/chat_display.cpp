// Chat bubbles and the conversation list at volume, beside the bare kit table:
// - 10 000 mixed messages: all layout records made (target under 1 s); with the records made,
//   the first screen of the chat table (under 50 ms) and a one-screen scroll (under 16 ms);
// - 5 000 stored conversation rows: read and first screen (under 150 ms), one-screen scroll
//   (under 16 ms);
// - the kit's bare table with the same row counts and plain cells, for comparison.
// TAVRENDO_BENCH_SMALL=1 takes 300 messages and 300 conversations.
#include "BenchSize.h"
#include "chatdisplay/TOMessageFrameModel.h"
#include "chatdisplay/TOSingleChatCell.h"
#include "conversations/TOMessageCell.h"
#include "messaging/TOMessageListModel.h"
#include "messaging/TOMessageModel.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/lists/TableView.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times how fast a table view shows generated rows, either for the chat, the conversation list or
// a plain reference table. Each table has a data source class that also acts as delegate, and
// Screen joins it to an off-screen table and an image to paint into. A run fills the source, calls
// reloadData() and then draws, with preparation kept outside the timed loop or under a paused
// timer. Benchmarks that use app data call home() first, because the signed-in user and the stored
// conversations are set up once and shared for the whole process.
const int kMessages = BenchSize::pick(10000, 300);
const int kConversations = BenchSize::pick(5000, 300);
constexpr double kWidth = 375;
constexpr double kHeight = 667;
const QString kMe = QStringLiteral("100");

// Derives every property from the index, so each run gets the same list. Sender, time flag and
// kind use different moduli, and the combination repeats every 60 messages. For i = 13: 13 % 3 is
// 1, so it comes from "200"; 13 % 4 is 1, so hideTime is true; 13 % 10 is 3, so it is the long
// wrapping text. Out of ten messages, four are type "2" and the other six each have their own
// type.
std::shared_ptr<TOMessageModel> mixedMessage(int i)
{
    auto m = std::make_shared<TOMessageModel>();
    const bool own = i % 3 == 0;
    m->fromId = own ? kMe : QStringLiteral("200");
    m->destId = own ? QStringLiteral("200") : kMe;
    m->fromType = QStringLiteral("1");
    m->sessionId = QStringLiteral("100000200");
    m->msgId = QStringLiteral("B%1").arg(i);
    // Messages lie 60000 apart, so a higher index always has a later time: i = 2 gives
    // 1700000120000. The base does not fit in 32 bits, hence the LL literals.
    m->sendTime = QString::number(1700000000000LL + i * 60000LL);
    m->hideTime = i % 4 != 0;
    m->status = QStringLiteral("1");
    m->sendStatus = 1;
    switch (i % 10) {
    case 0: case 1: case 2:
        m->messageType = QStringLiteral("2");
        m->content = QStringLiteral("Message %1 [:smile] with an emoji [:thumbsup]").arg(i);
        break;
    case 3:
        m->messageType = QStringLiteral("2");
        m->content = QStringLiteral("A long message that wraps over several lines of the bubble, number %1, "
                                    "to measure the text layout of the two hundred point wide bubble [:joy].")
                         .arg(i);
        break;
    case 4:
        m->messageType = QStringLiteral("3");
        m->content = QStringLiteral("https://127.0.0.1:1/p%1.png").arg(i);
        break;
    case 5:
        m->messageType = QStringLiteral("16");
        m->content = QStringLiteral("{\"url\":\"https://127.0.0.1:1/v.amr\"}");
        m->durantion = QStringLiteral("5");
        break;
    case 6:
        m->messageType = QStringLiteral("28");
        m->content = QStringLiteral("{\"nickName\":\"Ann\",\"contactId\":\"7\"}");
        break;
    case 7:
        m->messageType = QStringLiteral("8");
        m->content = QStringLiteral("{\"name\":\"Bob\"}");
        break;
    case 8:
        m->messageType = QStringLiteral("34");
        m->content = QStringLiteral("{\"msgString\":\"[:cool] sticker\"}");
        break;
    default:
        m->messageType = QStringLiteral("17");
        m->content = QStringLiteral("{\"msg\":\"红包\"}");
        break;
    }
    return m;
}

// Points the sandbox at a temporary directory before writing the user defaults. The stored id is
// kMe, the same id mixedMessage() puts in fromId for own messages, so the two must change
// together.
struct Home {
    QTemporaryDir dir;
    Home()
    {
        Sandbox::setHome(dir.path());
        UserDefaults::standard().setObject(QVariantMap{{QStringLiteral("id"), kMe}}, QStringLiteral("userInfo"));
    }
};

// The static is built on the first call and later calls only return it, so all benchmarks share
// one directory, which is removed when the process exits normally.
Home& home()
{
    static Home h;
    return h;
}

// Serves one row per layout record, with the height taken from the record. The records must be
// filled before reloadData(), and the object must outlive the Screen that uses it.
class Chat final : public TableViewDataSource, public TableViewDelegate {
public:
    QList<std::shared_ptr<TOMessageFrameModel>> records;
    int tableViewNumberOfRowsInSection(TableView*, int) override { return int(records.size()); }
    double tableViewHeightForRowAtIndexPath(TableView*, const IndexPath& p) override { return records.at(p.row)->cellHeight(); }
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* table, const IndexPath& p) override
    {
        // The cast is unchecked, so only TOSingleChatCell objects may be pooled under this
        // identifier. A null result means there is nothing to reuse, and a new cell is made.
        auto* cell = static_cast<TOSingleChatCell*>(table->dequeueReusableCell(QStringLiteral("singleChatCell")));
        if (!cell)
            cell = new TOSingleChatCell;
        // Runs for new and reused cells alike, since a reused one still shows the row it had
        // before.
        cell->setMessageFrame(records.at(p.row));
        return cell;
    }
};

// Works like Chat, but with one fixed row height, so the heights need nothing from the stored
// rows.
class Conversations final : public TableViewDataSource, public TableViewDelegate {
public:
    QList<std::shared_ptr<TOMessageListModel>> rows;
    int tableViewNumberOfRowsInSection(TableView*, int) override { return int(rows.size()); }
    double tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&) override { return 68; }
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* table, const IndexPath& p) override
    {
        auto* cell = static_cast<TOMessageCell*>(table->dequeueReusableCell(QStringLiteral("messageCell")));
        if (!cell)
            cell = new TOMessageCell;
        cell->setMessageList(rows.at(p.row));
        return cell;
    }
};

// Uses the kit's own cell with two short texts, so its times show what the table costs without the
// app's cells. The height matches the 68 of the conversation rows.
class Bare final : public TableViewDataSource, public TableViewDelegate {
public:
    int count = 0;
    double height = 68;
    int tableViewNumberOfRowsInSection(TableView*, int) override { return count; }
    double tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&) override { return height; }
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* table, const IndexPath& p) override
    {
        // This identifier must equal the one given to the constructor below, or made cells would
        // not be found again.
        TableViewCell* cell = table->dequeueReusableCell(QStringLiteral("bare"));
        if (!cell)
            cell = new TableViewCell(TableViewCellStyle::Subtitle, QStringLiteral("bare"));
        cell->textLabel()->setText(QStringLiteral("行 %1").arg(p.row));
        cell->detailTextLabel()->setText(QStringLiteral("说明"));
        return cell;
    }
};

struct Screen {
    std::unique_ptr<TableView> table;
    // Twice the point size, 750 by 1334 pixels; the device pixel ratio of 2 set in the constructor
    // makes painting use 375 by 667 points again.
    QImage frame{int(kWidth * 2), int(kHeight * 2), QImage::Format_ARGB32_Premultiplied};
    explicit Screen(TableViewDataSource* source, TableViewDelegate* delegate)
    {
        frame.setDevicePixelRatio(2);
        table = std::make_unique<TableView>(TableViewStyle::Plain);
        Geometry::setFrame(table.get(), QRectF(0, 0, kWidth, kHeight));
        table->setDataSource(source);
        table->setDelegate(delegate);
    }
    // The body runs before the table member is destroyed, so the table is detached from its source
    // and delegate first. Screen owns neither of them; callers declare the source before the
    // Screen so that it is destroyed later.
    ~Screen()
    {
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }
    void draw() { table->render(&frame); }
    // The caller keeps y between calls. Once the next step would pass the maximum offset, it
    // starts again at the top: with a maximum of 19733, y = 19343 would go to 20010 and becomes 0
    // instead. That jump counts as a scroll too.
    void scrollOneScreen(double& y)
    {
        y += kHeight;
        if (y > table->maximumContentOffset().y())
            y = 0;
        table->setContentOffset(QPointF(0, y));
        draw();
    }
};

// Built once on first use and then shared, so the layout records of every benchmark refer to the
// same message objects.
QList<std::shared_ptr<TOMessageModel>>& messages()
{
    static QList<std::shared_ptr<TOMessageModel>> all = [] {
        QList<std::shared_ptr<TOMessageModel>> list;
        for (int i = 0; i < kMessages; ++i)
            list.append(mixedMessage(i));
        return list;
    }();
    return all;
}

// Makes a new record for each message on every call, while the messages themselves are reused.
// Reserving first avoids regrowing the list.
QList<std::shared_ptr<TOMessageFrameModel>> makeRecords()
{
    QList<std::shared_ptr<TOMessageFrameModel>> records;
    records.reserve(kMessages);
    for (const auto& m : messages())
        records.append(std::make_shared<TOMessageFrameModel>(m));
    return records;
}

// The messages are created before the loop, so only the making of records is timed, not the
// generation of their content.
void BM_Chat_LayoutRecords10k(benchmark::State& state)
{
    home();
    (void)messages();
    for (auto _ : state) {
        // The list is local to the iteration, so releasing the records is part of the measured
        // time as well.
        auto records = makeRecords();
        benchmark::DoNotOptimize(records.data());
    }
}
BENCHMARK(BM_Chat_LayoutRecords10k)->Unit(benchmark::kMillisecond);

void BM_Chat_FirstScreen(benchmark::State& state)
{
    home();
    Chat chat;
    chat.records = makeRecords();
    for (auto _ : state) {
        state.PauseTiming();
        // A new table for each iteration, made with the timer paused, so no cells from an earlier
        // iteration can be reused.
        Screen screen(&chat, &chat);
        state.ResumeTiming();
        screen.table->reloadData();
        screen.draw();
        benchmark::DoNotOptimize(screen.frame.constBits());
    }
}
BENCHMARK(BM_Chat_FirstScreen)->Unit(benchmark::kMillisecond);

void BM_Chat_ScrollOneScreen(benchmark::State& state)
{
    home();
    Chat chat;
    chat.records = makeRecords();
    Screen screen(&chat, &chat);
    // The first screen is loaded and drawn before timing starts, so the loop measures scrolling in
    // a table that already has cells.
    screen.table->reloadData();
    screen.draw();
    double y = 0;
    for (auto _ : state)
        screen.scrollOneScreen(y);
}
BENCHMARK(BM_Chat_ScrollOneScreen)->Unit(benchmark::kMillisecond);

void fillConversations()
{
    // The library may call a benchmark function several times, and two benchmarks need these rows;
    // the flag keeps them from being written again. Call home() first, so that the store is used
    // with the temporary home in place.
    static bool done = false;
    if (done)
        return;
    done = true;
    auto store = TOSQDBMessageDataModel::sharedInstance();
    for (int i = 0; i < kConversations; ++i) {
        TOMessageListModel r;
        r.fromType = QStringLiteral("1");
        r.destId = QString::number(1000 + i);
        // The prefix followed by the contact's id, as in mixedMessage(): i = 5 gives destId "1005"
        // and sessionId "1000001005".
        r.sessionId = QStringLiteral("100000") + r.destId;
        r.name = QStringLiteral("联系人 %1").arg(i);
        r.lastMsg = QStringLiteral("最后一条消息 %1").arg(i);
        r.lastTime = QString::number(1700000000000LL + i * 1000LL);
        r.messageType = i % 5 == 0 ? 3 : 2;
        r.unReadMessageNum = QString::number(i % 7);
        // One row in fifty gets "1", which is 100 of 5000 or 6 of 300.
        r.topFlag = i % 50 == 0 ? QStringLiteral("1") : QStringLiteral("0");
        r.disturbFlag = QStringLiteral("1");
        r.status = QStringLiteral("1");
        r.fromId = r.destId;
        store->upDataToSessionListWithSessionModel(r);
    }
}

void BM_ConversationList_ReadAndFirstScreen5k(benchmark::State& state)
{
    home();
    fillConversations();
    for (auto _ : state) {
        state.PauseTiming();
        Conversations list;
        Screen screen(&list, &list);
        state.ResumeTiming();
        // The read is inside the timed part on purpose, and the rows must be in place before
        // reloadData() asks for their count.
        list.rows = TOSQDBMessageDataModel::sharedInstance()->queryDataFromSessionAllList();
        screen.table->reloadData();
        screen.draw();
        benchmark::DoNotOptimize(screen.frame.constBits());
    }
}
BENCHMARK(BM_ConversationList_ReadAndFirstScreen5k)->Unit(benchmark::kMillisecond);

void BM_ConversationList_ScrollOneScreen(benchmark::State& state)
{
    home();
    fillConversations();
    Conversations list;
    // Read once before the loop, so unlike in the benchmark above, the store has no share in the
    // time.
    list.rows = TOSQDBMessageDataModel::sharedInstance()->queryDataFromSessionAllList();
    Screen screen(&list, &list);
    screen.table->reloadData();
    screen.draw();
    double y = 0;
    for (auto _ : state)
        screen.scrollOneScreen(y);
}
BENCHMARK(BM_ConversationList_ScrollOneScreen)->Unit(benchmark::kMillisecond);

// The bare kit table with plain cells: the same row counts, for comparison.
void BM_BareTable_FirstScreen(benchmark::State& state)
{
    Bare bare;
    // The count comes from the Arg() values at registration, so each benchmark of the bare table
    // runs once per size.
    bare.count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Screen screen(&bare, &bare);
        state.ResumeTiming();
        screen.table->reloadData();
        screen.draw();
        benchmark::DoNotOptimize(screen.frame.constBits());
    }
}
// With the small sizes both arguments are 300, and the two runs then measure the same thing.
BENCHMARK(BM_BareTable_FirstScreen)->Arg(kMessages)->Arg(kConversations)->Unit(benchmark::kMillisecond);

void BM_BareTable_ScrollOneScreen(benchmark::State& state)
{
    Bare bare;
    bare.count = int(state.range(0));
    Screen screen(&bare, &bare);
    screen.table->reloadData();
    screen.draw();
    double y = 0;
    for (auto _ : state)
        screen.scrollOneScreen(y);
}
BENCHMARK(BM_BareTable_ScrollOneScreen)->Arg(kMessages)->Arg(kConversations)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which chooses its platform plugin when constructed. A value
    // already set is kept, so the benchmarks can also run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Switched off before any benchmark runs, so animations do not affect the timed frames.
    Animation::setEnabled(false);
    benchmark::Initialize(&argc, argv);
    // QApplication and Initialize() have removed the arguments they know by now; anything left
    // over ends the program with 1 before a benchmark starts.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
