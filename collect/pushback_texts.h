// What the user is told when a service pushes back: the wait before its next request, how many of its
// requests it refused, and that the run stopped asking it. GBK texts.
#pragma once

#include "collect/service_pacing.h"
#include "collect/service_reply.h"

#include <chrono>
#include <string>
#include <vector>

namespace corvelle::collect {

// The service as the user knows it: "基金网站", "行情服务" or "档案服务".
[[nodiscard]] const std::string& serviceName(Service service);

// Shown while the run waits before the service's next request: "行情服务繁忙，2 秒后重试".
[[nodiscard]] std::string serviceWaitText(Service service, std::chrono::seconds wait);

// What the service's refusals meant for the run, one line each; none when it refused nothing:
// "行情服务拒绝了 N 次请求，这些股票的价格记为 0", "基金网站拒绝了 N 只基金的页面" or "档案服务拒绝了 N
// 只基金的季度持仓", then, once the run stopped asking it, why and what that left out, as "行情服务连续 8
// 次拒绝，本次不再向它请求， 其余股票的价格记为 0" or "行情服务的时间预算（10
// 分钟）已用完，本次不再向它请求，其余股票的价格记为 0".
[[nodiscard]] std::vector<std::string> pushbackLines(Service service, const ServiceTally& tally,
                                                     std::chrono::minutes budget);

// The lines as one status line, "；" between them; empty when there are none.
[[nodiscard]] std::string pushbackStatusLine(const std::vector<std::string>& lines);

}  // namespace corvelle::collect
