#pragma once
// An object made the first time it is used: holds what makes it and, once made, the object.
// Written in place of a plain pointer member, so that its users stay as they are:
//
//     MadeWhenFirstUsed<TAboutBox> AboutBox;
//     AboutBox.MakeWith([this] { return new TAboutBox(this); });  // nothing made yet
//     AboutBox->edtFreqPoint->clear();  // made here, kept from now on
//     ExecModal(AboutBox);               // the same object
//
// Every use of the object (operator->, operator*, get(), the conversion to T*) makes it
// when it is not made yet. Asking whether there is one (`if (AboutBox12)`) makes nothing:
// there is one when it is made or can be made, none without a factory (or when the factory
// gave none). IsMade() and IfMade() tell what has been made so far, for the code that
// must not make it (a close, a pass over what exists).
//
// The holder does not own the object: a widget given a parent goes with its parent. Made
// and used on one thread (the window's).
#include <functional>
#include <utility>

template <class T>
class MadeWhenFirstUsed {
public:
    using Factory = std::function<T*()>;

    MadeWhenFirstUsed() = default;
    MadeWhenFirstUsed(const MadeWhenFirstUsed&) = delete;
    MadeWhenFirstUsed& operator=(const MadeWhenFirstUsed&) = delete;

    // What makes the object when first used; an empty factory: there is none. Given
    // before the first use (an object already made stays).
    void MakeWith(Factory make)
    {
        if (!m_object)
            m_make = std::move(make);
    }

    // The object, made now when it is not yet; null when there is none. A factory that
    // raises leaves nothing made (the next use tries again); one that uses the object
    // while making it gets null rather than a second object.
    T* get() const
    {
        if (!m_object && m_make && !m_making) {
            m_making = true;
            const Making making { m_making };
            m_object = m_make();
            m_make = nullptr;
        }
        return m_object;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    operator T*() const { return get(); }

    // There is an object, made or to be made; makes nothing.
    explicit operator bool() const { return m_object || m_make; }
    // Made already?
    bool IsMade() const { return m_object != nullptr; }
    // The object when made already, else null; makes nothing.
    T* IfMade() const { return m_object; }

private:
    struct Making {
        bool& flag;
        ~Making() { flag = false; }
    };

    mutable Factory m_make;
    mutable T* m_object = nullptr;
    mutable bool m_making = false;
};
