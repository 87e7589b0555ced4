#include "ui/update/UpdateFlow.h"

namespace velmo {

bool RunUpdate(QWidget* /*parent*/, const UpdateCheckResult& /*result*/,
               const std::string& /*dataFolder*/) {
    return false;
}

}  // namespace velmo
