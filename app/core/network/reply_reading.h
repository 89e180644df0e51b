#pragma once

#include <QCoro/QCoroTask>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// Reading a reply into what its caller gets (its text decoded, its JSON parsed, its values made into
// models) off the window's thread. A reply within the bounds may be 32 MiB and hold hundreds of thousands
// of values, which took the window's thread for up to seconds when a client read it there; a large reply
// is read on a worker of the program's background pool (WorkerPools) while the window's thread turns, and
// its result comes back to the thread that asked.
//
// Results come back in the order the readings began, whatever their sizes, as they did when each reply
// was read at once where it finished: a small reply that finished after a large one waits for it (it
// would have waited for the window's thread before). A reading that begins while none is on its way, and
// whose reply is smaller than `workerFromBytes`, runs at once on the calling thread: the common reply pays
// no thread hop.
//
//     QCoro::Task<Result> reading = ReplyReading::read(body.size(), [body = std::move(body)] {
//         return Model::fromJson(*JsonParser::parse(body));
//     });
//     const Result result = co_await reading;
//
// Name the task before awaiting it: a lambda that holds values, written inside the co_await expression, had
// what it held freed twice by g++ 12.
// `read` runs on another thread: it may use what it holds (moved into it, not shared with the caller) and
// pure functions only; never a QObject, a widget, a singleton or a setting. QJsonValue, QString and
// QByteArray it makes are handed over whole. An exception it raises is raised to the caller. A caller's
// continuation after the wait guards its objects as after any other wait.
class ReplyReading
{
public:
    // A reply of this many bytes or more is read on a worker. Below it, a reading of the dearest shape costs
    // the window's thread about as little as the hop itself would cost the reply's caller (see
    // docs/PERFORMANCE.md, "Replies at the bounds").
    static constexpr qsizetype workerFromBytes = 256 * 1024;

    // Runs `read` for a reply of `bytes` bytes and gives its result on the calling thread.
    template <typename Read> static QCoro::Task<std::invoke_result_t<Read &>> read(qsizetype bytes, Read read)
    {
        using Value = std::invoke_result_t<Read &>;
        auto value = std::make_shared<std::optional<Value>>();
        std::move_only_function<void()> work = [value, read = std::move(read)]() mutable { value->emplace(read()); };
        QCoro::Task<> reading = run(bytes, std::move(work));
        co_await reading;
        co_return std::move(**value);
    }

private:
    static QCoro::Task<> run(qsizetype bytes, std::move_only_function<void()> work);
};
