// A reply of the journal server as ApiService reads it: the text decoded (UTF-8 or by content type),
// the JSON object, the session watch, and `data` handed to every reader of the operations.
// The first byte picks the decoding and the content type, the rest is the body.
#include "app_simple/models/account_statistics.h"
#include "app_simple/models/enlightenment_diary.h"
#include "app_simple/models/enlightenment_directory.h"
#include "app_simple/models/stock.h"
#include "app_simple/models/stock_search_result.h"
#include "app_simple/services/api_call.h"
#include "app_simple/services/api_data.h"
#include "app_simple/services/api_readers.h"
#include "app_simple/services/api_service.h"
#include "core/network/session_rejection.h"

#include <cstddef>
#include <cstdint>

namespace {

// The index into this list comes from the input, so changing its order or length changes what
// saved inputs mean.
const QByteArray kContentTypes[] = {"application/json", "application/json; charset=utf-8", "text/plain",
                                    "text/html; charset=gbk", ""};

// Runs the readers on the same value and drops their results: a crash or a sanitizer report is the
// only failure looked for. Without a `data` key the value is undefined, so that case passes
// through the readers too.
void readData(const QJsonObject &reply)
{
    const QJsonValue data = reply.value(QStringLiteral("data"));
    ApiReaders::quotes(data);
    ApiReaders::textsOrEmpty(data);
    ApiReaders::requiredObject(data);
    ApiReaders::wholeNumber(data);
    ApiReaders::confirmations(data);
    ApiReaders::confirmedFlag(data);
    ApiReaders::snapshotCount(data);
    ApiReaders::optionalObject(data);
    ApiReaders::fundNav(data);
    ApiReaders::fundPortfolio(data);
    ApiReaders::objectListIfList(data);
    ApiReaders::tradeConditions(data);
    ApiReaders::tradeRecords(data);
    ApiReaders::reviewOfDay(data, 20250102);
    ApiReaders::kLineRows(data);
    // The same reader also gets the whole reply, so it meets the outer object as well as what lies
    // under `data`.
    ApiReaders::kLineRows(reply);
    // These readers need objects, so they run only when `data` gives a list; a stockCode that is
    // missing or not a string becomes an empty string.
    if (const auto objects = ApiData::objectListOrEmpty(data)) {
        ApiReaders::buyIndicators(*objects);
        for (const QJsonObject &object : *objects) {
            ApiReaders::stringList(object, QStringLiteral("stockIndicators"));
            ApiReaders::withoutExchangePrefix(object.value(QStringLiteral("stockCode")).toString());
        }
    }
    ApiData::integer(data);
    ApiData::optionalInteger(data);
    ApiData::succeeded(data);
    ApiData::model<AccountStatistics>(data);
    ApiData::modelList<StockSearchResult>(data, true);
    ApiData::modelList<EnlightenmentDirectory>(data, true);
    ApiData::modelList<Stock>(data, true);
    ApiData::modelList<EnlightenmentDiary>(data, false);
    ApiService::parseImportResult(data);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    // Guards both the read of the first byte and `size - 1`, which would wrap for an empty input.
    if (size == 0)
        return 0;
    ApiReply reply;
    // Bit 0 picks the status, bit 1 the decoding, and the bits above them the content type. For
    // 0x0D that is 200, ByContentType and 13 >> 2 = 3, the GBK html entry.
    reply.status = (bytes[0] & 1) ? 200 : 401;
    reply.contentType = kContentTypes[(bytes[0] >> 2) % std::size(kContentTypes)];
    reply.body = QByteArray(reinterpret_cast<const char *>(bytes + 1), qsizetype(size - 1));
    const ApiRequest::Text text = (bytes[0] & 2) ? ApiRequest::Text::Utf8 : ApiRequest::Text::ByContentType;

    const ApiResult<QJsonObject> object = ApiCall::replyObject(reply, text);
    if (!object)
        return 0;
    SessionRejection::failureOf(reply.status, *object);
    ApiCall::isSuccessCode(*object);
    readData(*object);
    return 0;
}
