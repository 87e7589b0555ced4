#include "ui/update/UpdateFlow.h"

namespace velmo {

bool RunUpdate(QWidget* /*parent*/, const UpdateCheckResult& /*result*/,
               const std::string& /*dataFolder*/, const std::string& /*publicKeyBase64*/) {
    return false;
}

}  // namespace velmo
