/*
 * Keeps each form and its list pointing at each other. Adding a form takes it off its old list, a
 * form's destructor removes it, and a list's destructor clears the back pointers of the forms
 * still on it.
 */
#include "ui/forms/TDDFormList.h"

#include <algorithm>

namespace velmo {

ListedForm::~ListedForm() {
    if (list_)
        list_->Remove(this);
}

TDDFormList::~TDDFormList() {
    for (ListedForm* form : forms_)
        form->list_ = nullptr;
}

void TDDFormList::Add(ListedForm* form) {
    if (form->list_)
        form->list_->Remove(form);
    forms_.push_back(form);
    form->list_ = this;
}

void TDDFormList::Remove(ListedForm* form) {
    forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
    if (form->list_ == this)
        form->list_ = nullptr;
}

}  // namespace velmo
