/*
 * Advances a stored index with wrap-around and shows that picture; an empty list makes at() throw
 * std::out_of_range.
 */
#include "ui/cycle_images_on_click.h"

namespace knotwork {

void CycleImagesOnClick::NextImage() {
  index += 1;
  if (index >= static_cast<int>(sprites.size())) index = 0;
  SelectImage(index);
}

void CycleImagesOnClick::SelectImage(int i) {
  const std::string& picture = sprites.at(static_cast<size_t>(i));
  if (image) image->sprite = picture;
}

}  // namespace knotwork
