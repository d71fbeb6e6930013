#include "recovery/galois_region.h"

#include "recovery/galois_field.h"

namespace karvelin::gf16 {

void MultiplyAdd(const void* source, void* target, std::uint16_t factor, std::size_t bytes) {
    static const detail::RegionMultiplyAdd kernel = [] {
        const detail::RegionMultiplyAdd vector = detail::VectorMultiplyAdd();
        return vector != nullptr ? vector : detail::PortableMultiplyAdd;
    }();
    kernel(source, target, factor, bytes);
}

}  // namespace karvelin::gf16
