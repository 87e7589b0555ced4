#pragma once
// The application's form list: every top-level form that takes part in snapping and group
// moves, in the order the forms were created. The main window owns the list and puts
// itself and the windows it creates on it; the move loop of each form reads it.

#include <vector>

class QWidget;

namespace velmo {

class TDDFormList;

// What the list knows of a form. A form leaves its list when it is destroyed; a list
// that goes first lets its forms go.
class ListedForm {
  public:
    ListedForm() = default;
    ListedForm(const ListedForm&) = delete;
    ListedForm& operator=(const ListedForm&) = delete;
    virtual ~ListedForm();

    virtual QWidget* FormWidget() = 0;
    // The form's part in snapping and group moves (see core/skin/WindowSnapping.h).
    virtual int Tag() const = 0;
    virtual void SetTag(int tag) = 0;
    // Only borderless forms are snapped to and carried along.
    virtual bool Borderless() const = 0;

    TDDFormList* FormList() const { return list_; }

  private:
    friend class TDDFormList;
    TDDFormList* list_ = nullptr;
};

class TDDFormList {
  public:
    TDDFormList() = default;
    TDDFormList(const TDDFormList&) = delete;
    TDDFormList& operator=(const TDDFormList&) = delete;
    ~TDDFormList();

    // Appends the form (it leaves any list it was on).
    void Add(ListedForm* form);
    void Remove(ListedForm* form);
    const std::vector<ListedForm*>& Forms() const { return forms_; }

  private:
    std::vector<ListedForm*> forms_;
};

}  // namespace velmo
