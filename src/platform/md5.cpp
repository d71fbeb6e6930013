#include "platform/md5.h"

namespace karvelin {

Md5Digest Md5Of(std::string_view bytes) {
    Md5 hasher;
    hasher.update(bytes);
    return hasher.finish();
}

}  // namespace karvelin
