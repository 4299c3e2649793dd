#pragma once
// TfrmNewFavorite: names a new favourites file ("*.FAV") and makes it the
// current one for the rest of the run.
#include <functional>

namespace kq {

class TForm;

// Modal over `owner`; `created` runs after the new file became current.
void ShowNewFavorite(TForm* owner, const std::function<void()>& created);

}  // namespace kq
