#include "report.h"

namespace quarvelline {

std::string report_bytes(std::string_view, const result_texts&) { return {}; }

save_outcome write_report(const std::string&, std::string_view, const result_texts&) {
  return save_outcome::cannot_create;
}

}  // namespace quarvelline
