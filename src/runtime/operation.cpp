#include "runtime/operation.h"

namespace korvan {
namespace {
std::string& name() {
    static std::string* value = new std::string;  // never destroyed: the exit path reads it
    return *value;
}
}  // namespace

void setOperation(std::string_view op) { name().assign(op.substr(0, 255)); }
const std::string& currentOperation() { return name(); }
void clearOperation() { name().clear(); }

}  // namespace korvan
