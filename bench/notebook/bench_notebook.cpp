// A long formatted note (3,000 lines, 75 pictures, 530 KB) read into a rich-text document and written
// back, against the plain-Qt baseline QJsonDocument::fromJson of the same content plus
// QTextDocument::setPlainText of its plain text, in turn in one loop; counter note_to_baseline. The
// note lists' benchmarks are in bench_note_list.cpp, the opening of a 7 MB note in bench_note_open.cpp,
// a large screenshot pasted into a note in bench_note_picture.cpp; this file holds the program's main, which sets up the style and theme as the program's start does, and
// runs a child's first click instead of the benchmarks when it is started as one (first_click_child.h).
#include "features/notebook/presentation/note_content.h"
#include "shared/rich_text/rich_text_controller.h"
#include "shared/rich_text/delta_reader.h"
#include "support/app_look.h"
#include "support/work_done.h"

#include "first_click_child.h"
#include "paint_end_application.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int lineCount = 3000;

QJsonObject text(const QString &insert, const QJsonObject &attributes = {})
{
    QJsonObject operation{{"insert", insert}};
    if (!attributes.isEmpty())
        operation.insert("attributes", attributes);
    return operation;
}

// A long note as the editor writes it: 3,000 lines of Chinese text with headings, numbered and bulleted
// lists, quotes, bold, italic, underlined and struck-through words, and a picture every 40 lines.
QString readAndWrite(const QString &content);

// The content in the form the editor writes, neighbouring runs of equal attributes joined.
QString noteContent()
{
    static const QString content = [] {
        const QStringList sentences{"买入前先写下止损价和理由", "跌破止损价时不找借口，先执行再复盘",
                                    "市场永远不会错，观点常常会错", "仓位不超过总资产的两成",
                                    "逻辑证伪当天就要卖出，不要等反弹回本"};
        QJsonArray delta;
        for (int line = 0; line < lineCount; ++line) {
            const QString sentence = sentences.at(line % sentences.size());
            if (line % 40 == 20)
                delta.append(QJsonObject{{"insert", QJsonObject{{"image", QStringLiteral(
                    "https://trade.example.com/api-trade/uploads/diary/%1.jpg").arg(line)}}}});
            if (line % 50 == 0) {
                delta.append(text(QStringLiteral("第%1节 复盘").arg(line / 50 + 1)));
                delta.append(text("\n", {{"header", 1 + line / 50 % 3}}));
                continue;
            }
            delta.append(text(sentence.left(4), {{"bold", true}}));
            delta.append(text(sentence.mid(4, 3)));
            delta.append(text(sentence.mid(7), {{line % 3 ? "italic" : "underline", true}}));
            if (line % 7 == 0)
                delta.append(text(QStringLiteral("（已删）"), {{"strike", true}}));
            if (line % 10 < 4)
                delta.append(text("\n", {{"list", line % 20 < 10 ? "ordered" : "bullet"}}));
            else if (line % 10 == 5)
                delta.append(text("\n", {{"blockquote", true}}));
            else
                delta.append(text("\n"));
        }
        return readAndWrite(QString::fromUtf8(QJsonDocument(delta).toJson(QJsonDocument::Compact)));
    }();
    return content;
}

QString plainText()
{
    static const QString plain = NoteContent::plainText(noteContent());
    return plain;
}

// What the notebook does with a note it opens and saves: a controller over the document read from the
// content, and the content written from the document.
QString readAndWrite(const QString &content)
{
    RichTextController controller;
    NoteContent::load(&controller, content);
    return controller.content();
}

// The baseline: parsing the same text as JSON and a document of the note's plain text.
void parseAndSetPlainText(const QString &content, const QString &plain)
{
    QJsonDocument json = QJsonDocument::fromJson(content.toUtf8());
    benchmark::DoNotOptimize(json);
    QTextDocument document;
    document.setPlainText(plain);
    benchmark::DoNotOptimize(document);
}

// The three shares of reading and writing: the Delta's operations checked and gathered into lines,
// the document filled from them, and the document written back as content.
void BM_ParseDelta(benchmark::State &state)
{
    const QString content = noteContent();
    if (!WorkDone::require(state, DeltaReader::parse(content).has_value(), "the note's content does not parse"))
        return;
    for (auto _ : state) {
        auto delta = DeltaReader::parse(content);
        benchmark::DoNotOptimize(delta);
    }
}

void BM_FillDocument(benchmark::State &state)
{
    const auto parsed = DeltaReader::parse(noteContent());
    if (!WorkDone::require(state, parsed.has_value(), "the note's content does not parse"))
        return;
    const DeltaDocument delta = *parsed;
    int characters = 0;
    for (auto _ : state) {
        RichTextController controller;
        controller.setContent(delta);
        benchmark::DoNotOptimize(controller);
        characters = controller.document()->characterCount();
    }
    WorkDone::require(state, characters >= plainText().size(), "the document does not hold the note's text");
}

void BM_WriteContent(benchmark::State &state)
{
    RichTextController controller;
    controller.setContent(*DeltaReader::parse(noteContent()));
    if (!WorkDone::require(state, controller.content() == noteContent(), "the note does not come back unchanged"))
        return;
    for (auto _ : state) {
        QString written = controller.content();
        benchmark::DoNotOptimize(written);
    }
}

void BM_BaselineParseAndPlainDocument(benchmark::State &state)
{
    const QString content = noteContent();
    const QString plain = plainText();
    if (!WorkDone::require(state, QJsonDocument::fromJson(content.toUtf8()).isArray() && !plain.isEmpty(),
                           "the baseline has no note to read"))
        return;
    for (auto _ : state)
        parseAndSetPlainText(content, plain);
    state.SetBytesProcessed(state.iterations() * content.toUtf8().size());
}

void BM_ReadAndWriteNote(benchmark::State &state)
{
    const QString content = noteContent();
    if (!WorkDone::require(state, readAndWrite(content) == content, "the note did not come back unchanged"))
        return;
    for (auto _ : state) {
        QString written = readAndWrite(content);
        benchmark::DoNotOptimize(written);
    }
    state.SetBytesProcessed(state.iterations() * content.toUtf8().size());
}

// Both in turn within each iteration, so that the ratio holds on a busy machine whose speed drifts
// between separate benchmarks. Reported as the counter note_to_baseline.
void BM_NoteToBaselineRatio(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const QString content = noteContent();
    const QString plain = plainText();
    if (!WorkDone::require(state, readAndWrite(content) == content && !plain.isEmpty(),
                           "the note did not come back unchanged"))
        return;
    Clock::duration baseline{};
    Clock::duration note{};
    for (auto _ : state) {
        const auto start = Clock::now();
        parseAndSetPlainText(content, plain);
        const auto parsed = Clock::now();
        QString written = readAndWrite(content);
        benchmark::DoNotOptimize(written);
        const auto done = Clock::now();
        baseline += parsed - start;
        note += done - parsed;
    }
    state.counters["note_to_baseline"] = std::chrono::duration<double>(note).count()
                                         / std::chrono::duration<double>(baseline).count();
    state.counters["content_kb"] = double(content.toUtf8().size()) / 1024;
}

} // namespace

BENCHMARK(BM_BaselineParseAndPlainDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseDelta)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteContent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndWriteNote)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoteToBaselineRatio)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    PaintEndApplication app(argc, argv);
    AppLook::install();
    const QString child = qEnvironmentVariable(FirstClickChild::variable);
    if (!child.isEmpty() && FirstClickChild::run())
        return FirstClickChild::run()(child);
    return WorkDone::runBenchmarks(argc, argv);
}
