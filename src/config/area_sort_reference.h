#ifndef VX_CONFIG_AREA_SORT_REFERENCE_H_
#define VX_CONFIG_AREA_SORT_REFERENCE_H_

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace vx {

/// The area list sort written out plainly: Hoare's partitioning, pivot in
/// the middle, on whole keys (the group byte, then the tag's stored bytes,
/// compared unsigned), each with the area number it came from. Sorts
/// positions low..high of `a` (1-based). EchoConfig::SortAreaList must give
/// the order this gives, equal keys included; it is kept beside it, slow and
/// unchanged, as the measure of that (SortAreaListTest).
inline void ReferenceAreaSort(std::vector<std::pair<std::string, int>>& a, int low, int high) {
  int i = low, j = high;
  const std::string pivot = a[static_cast<std::size_t>((low + high) / 2)].first;
  do {
    while (a[static_cast<std::size_t>(i)].first < pivot) ++i;
    while (pivot < a[static_cast<std::size_t>(j)].first) --j;
    if (i <= j) std::swap(a[static_cast<std::size_t>(i++)], a[static_cast<std::size_t>(j--)]);
  } while (i <= j);
  if (low < j) ReferenceAreaSort(a, low, j);
  if (i < high) ReferenceAreaSort(a, i, high);
}

}  // namespace vx

#endif  // VX_CONFIG_AREA_SORT_REFERENCE_H_
