// A reply of the journal server on its way through the shared client to a repository: decoded by its
// content type, taken as the envelope, its `data` read by the payload readers of the generated clients,
// and converted into a value or a failure; also as the settings pull and the session watch see it.
// The first byte picks the status and the content type, the rest is the body.
#include "core/network/http_client.h"
#include "core/network/raw_reply.h"
#include "core/network/session_rejection.h"
#include "data/models/account_model.h"
#include "data/models/analysis_model.h"
#include "data/models/closed_position_model.h"
#include "data/models/envelope_conversion.h"
#include "data/models/fund_record_model.h"
#include "data/models/payload_readers.h"
#include "data/models/position_adjustment_model.h"
#include "data/models/review_diary_model.h"
#include "data/models/stock_position_model.h"
#include "data/models/tolerant_list.h"
#include "data/models/trade_model.h"
#include "data/models/trade_record_item_model.h"
#include "data/models/wechat_replies.h"

#include <cstddef>
#include <cstdint>

namespace {

// The empty entry means that no Content-Type header is added at all, which differs from a header
// with an empty value.
const QByteArray kContentTypes[] = {"application/json", "application/json; charset=utf-8", "text/plain",
                                    "text/plain; charset=gbk", ""};
// With eight statuses the remainder is the low three bits of the first byte, and the content type
// uses the five bits above, so the two vary independently. A count that does not divide eight
// would tie them together.
const int kStatuses[] = {200, 201, 204, 304, 400, 401, 403, 500};

// Gives one plain function per model, whose address readList() can pass on as the converter for a
// list element.
template <typename Model> auto entityOf(const QJsonObject &json)
{
    return Model::fromJson(json).toEntity();
}

// T cannot be deduced from the reader, whose type is nested in BaseResponse<T>, so callers name
// it. A response without an envelope body ends here; an envelope that cannot be read goes on as a
// RemoteError, so toUnit() meets successes and failures alike.
template <typename T> void readEnvelope(const HttpResponse &response, typename BaseResponse<T>::PayloadReader reader)
{
    const std::expected<QJsonObject, RemoteError> body = EnvelopeRequest::envelopeBody(response);
    if (!body)
        return;
    const std::expected<BaseResponse<T>, ReadError> envelope = BaseResponse<T>::fromJson(*body, reader);
    const EnvelopeReply<T> reply
        = envelope ? EnvelopeReply<T>(*envelope) : EnvelopeReply<T>(std::unexpected(RemoteError(envelope.error())));
    EnvelopeConversion::toUnit(reply, {});
}

// Entity has to fit what Model's toEntity() returns, since entityOf<Model> converts the elements
// of the list.
template <typename Entity, typename Model> void readList(const HttpResponse &response)
{
    readEnvelope<TolerantList<Entity>>(response, TolerantList<Entity>::payload(&entityOf<Model>));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    RawReply raw;
    // For 0x1D, 29 % 8 = 5 gives status 401 and 29 >> 3 = 3 gives the GBK text entry.
    raw.status = kStatuses[data[0] % std::size(kStatuses)];
    const QByteArray &contentType = kContentTypes[(data[0] >> 3) % std::size(kContentTypes)];
    if (!contentType.isEmpty())
        raw.headers.append({"Content-Type", contentType});
    // A one-byte input gives an empty body, so replies without content are tried too.
    raw.body = QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    const std::expected<HttpResponse, HttpError> response = HttpClient::decoded(raw);
    if (!response)
        return 0;
    // Runs on the decoded data before any envelope is taken from it, so it also sees bodies that
    // are not envelopes.
    SessionRejection::failureOf(response->status, response->data);
    // Each call starts again from the same const response, so a payload that one reader refuses
    // still reaches the later ones.
    readList<Account, AccountModel>(*response);
    readList<Trade, TradeModel>(*response);
    readList<StockPosition, StockPositionModel>(*response);
    readList<AccountAnalysis, AnalysisModel>(*response);
    readList<PositionAdjustment, PositionAdjustmentModel>(*response);
    readList<FundRecord, FundRecordModel>(*response);
    readList<ClosedPosition, ClosedPositionModel>(*response);
    readList<ReviewDiary, ReviewDiaryModel>(*response);
    readList<TradeRecord, TradeRecordItemModel>(*response);
    readEnvelope<QString>(*response, PayloadReaders::text());
    readEnvelope<bool>(*response, PayloadReaders::boolean());
    readEnvelope<QJsonValue>(*response, PayloadReaders::untyped());
    readEnvelope<EmptyResponse>(*response, PayloadReaders::empty());
    readEnvelope<WechatLoginResponse>(*response, PayloadReaders::object(&WechatReplies::login));
    readEnvelope<WechatPollResponse>(*response, PayloadReaders::object(&WechatReplies::poll));
    readEnvelope<WechatQrcodeResponse>(*response, PayloadReaders::object(&WechatReplies::qrcode));
    readEnvelope<WechatStatusResponse>(*response, PayloadReaders::object(&WechatReplies::status));
    return 0;
}
