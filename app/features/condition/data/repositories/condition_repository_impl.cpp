/*
 * Forwards the condition calls to the remote data source and turns what it raises into the error
 * side of a Result. Each method awaits the matching remote call inside a try block, so an error
 * raised after a suspension is caught as well. A Failure passes through as it is, while other
 * standard exceptions go through failureOf, which picks the text the user reads.
 */
#include "features/condition/data/repositories/condition_repository_impl.h"

#include "core/errors/error_handler.h"
#include "core/utils/diagnostics.h"
#include "data/models/data_format_error.h"

#include <exception>
#include <utility>

namespace {

// A reply that cannot be read is told with the fixed text; its reading error names members and goes
// to the diagnostic log.
Failure failureOf(const std::exception &error)
{
    // The cast looks at the dynamic type, so a DataFormatError is recognised although the callers
    // catch it as a plain std::exception.
    if (dynamic_cast<const DataFormatError *>(&error)) {
        qCDebug(lcDiag).noquote() << "[Condition] unreadable reply:" << QString::fromUtf8(error.what());
        return Failure::business(ErrorHandler::unreadableReplyMessage());
    }
    return Failure::business(QString::fromUtf8(error.what()));
}

} // namespace

ConditionRepositoryImpl::ConditionRepositoryImpl(std::shared_ptr<ConditionRemoteDataSource> remote)
    : m_remote(std::move(remote))
{
}

QCoro::Task<Result<QList<TradeCondition>>> ConditionRepositoryImpl::getConditions()
{
    // The coroutine frame holds its own share of the data source. The call can thus finish even if
    // this repository is destroyed while it is suspended, as m_remote is not touched after this
    // line.
    const auto remote = m_remote;
    try {
        co_return co_await remote->getConditions();
    } catch (const Failure &failure) {
        // This handler stands before the one for std::exception, so a Failure keeps its own kind
        // and text and does not reach failureOf.
        co_return std::unexpected(failure);
    } catch (const std::exception &error) {
        co_return std::unexpected(failureOf(error));
    }
}

QCoro::Task<Result<qint64>> ConditionRepositoryImpl::addCondition(QString conditionName,
                                                                  QStringList marketIndicators,
                                                                  QStringList stockIndicators)
{
    const auto remote = m_remote;
    try {
        co_return co_await remote->addCondition(conditionName, marketIndicators, stockIndicators);
    } catch (const Failure &failure) {
        co_return std::unexpected(failure);
    } catch (const std::exception &error) {
        co_return std::unexpected(failureOf(error));
    }
}

QCoro::Task<Result<Unit>> ConditionRepositoryImpl::updateCondition(qint64 id, QString conditionName,
                                                                   QStringList marketIndicators,
                                                                   QStringList stockIndicators)
{
    const auto remote = m_remote;
    try {
        co_await remote->updateCondition(id, conditionName, marketIndicators, stockIndicators);
        // The remote call gives no value, so Unit marks success once the await has returned
        // without raising.
        co_return Unit{};
    } catch (const Failure &failure) {
        co_return std::unexpected(failure);
    } catch (const std::exception &error) {
        co_return std::unexpected(failureOf(error));
    }
}

QCoro::Task<Result<Unit>> ConditionRepositoryImpl::deleteCondition(qint64 id)
{
    const auto remote = m_remote;
    try {
        co_await remote->deleteCondition(id);
        co_return Unit{};
    } catch (const Failure &failure) {
        co_return std::unexpected(failure);
    } catch (const std::exception &error) {
        co_return std::unexpected(failureOf(error));
    }
}
