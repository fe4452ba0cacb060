#include "adapter/section_calls.h"

#include "adapter/library_call.h"
#include "report/report_stream.h"

namespace wifi {

AdapterList ReadableAdapterList(const AdapterContext& context) {
  return AdapterList(context.list.list, context.list.readableBytes);
}

std::optional<AdapterRecord> ReportedAdapter(const AdapterContext& context) {
  if (!context.library || context.current == nullptr) return std::nullopt;
  if (ReadableAdapterList(context).Count() < 1) return std::nullopt;
  // The record as far as the readable part of the list reaches.
  const auto* list = static_cast<const std::uint8_t*>(context.list.list);
  const std::uint8_t* end = list + context.list.readableBytes;
  if (context.current < list || context.current >= end) return std::nullopt;
  const auto left = static_cast<std::size_t>(end - context.current);
  return AdapterRecord(RecordView(context.current, left < kAdapterRecordSize ? left : kAdapterRecordSize));
}

std::optional<IntegerResult> CallInteger(const AdapterContext& context, const AdapterRecord& adapter,
                                         const char* function, std::int32_t value) {
  const auto call = platform::FindFunction<IntegerFunction>(context.library, function);
  if (call == nullptr) return std::nullopt;
  const std::uint32_t result = CallLibrary(call, adapter.AdapterId(), &value);
  return IntegerResult{result, value};
}

std::optional<RecordResult> CallRecord(const AdapterContext& context, const AdapterRecord& adapter,
                                       const char* function, std::size_t size) {
  const auto call = platform::FindFunction<RecordFunction>(context.library, function);
  if (call == nullptr) return std::nullopt;
  AdapterApiRequest request;
  request.recordSize = static_cast<std::uint32_t>(size);
  RecordResult answer{0, std::vector<std::uint8_t>(size)};
  answer.result = CallLibrary(call, adapter.AdapterId(), &request, static_cast<void*>(answer.bytes.data()));
  return answer;
}

bool Succeeded(std::uint32_t result, ReportStream& report) {
  if (result == 0) return true;
  report.ErrorElement();
  return false;
}

std::optional<RecordResult> SucceededRecord(const AdapterContext& context, ReportStream& report, const char* function,
                                            std::size_t size) {
  const auto adapter = ReportedAdapter(context);
  if (!adapter) return std::nullopt;
  auto answer = CallRecord(context, *adapter, function, size);
  if (!answer || !Succeeded(answer->result, report)) return std::nullopt;
  return answer;
}

}  // namespace wifi
