// Must not compile in a consumer: the library's private headers are not on
// its include path.
#include "dashboard/internal/utf8.hpp"

int main() { return app::dashboard::internal::is_valid_utf8("x") ? 0 : 1; }
