// The look every page of ulhost shares: the body, the header, the cards,
// the chart texts and the tables; each page adds its own marks.
#pragma once

namespace ulhost::html {

inline constexpr const char* kPageStyle = R"css(
body{margin:0;font:14px/1.45 system-ui,-apple-system,"Segoe UI",Roboto,Arial,sans-serif;color:#1d2330;background:#f3f5f8}
header{background:#18243a;color:#fff;padding:18px 24px}header h1{margin:0;font-size:22px;font-weight:650}
header .meta{color:#c5cee0;font-size:13px}header .meta b{color:#fff}
main{max-width:1180px;margin:0 auto;padding:20px 24px 40px}
.card{background:#fff;border:1px solid #dfe3ea;border-radius:10px;padding:18px 20px;margin:18px 0;overflow-x:auto}
h2{font-size:19px;margin:0 0 8px}
svg text{font:11px system-ui,sans-serif;fill:#5d6677}svg text.title{font-size:14px;font-weight:600;fill:#1d2330}
table{border-collapse:collapse;width:100%}th,td{text-align:left;padding:5px 8px;border-bottom:1px solid #dfe3ea}
th{font-size:12px;color:#5d6677;text-transform:uppercase}.events td:nth-child(-n+3){white-space:nowrap}
@media print{body{background:#fff}header{background:#fff;color:#000}.card{break-inside:avoid}}
)css";

}  // namespace ulhost::html
