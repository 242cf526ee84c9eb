#pragma once
// A delegate: an object pointer and one of its member functions, called as
// object->function(args...). Two delegates are equal when both the object and
// the member function are the same; a delegate whose object and function are
// both null is "empty" and is never called.
#include <cstring>
#include <type_traits>

namespace Zubo
{

template <class Signature> class Delegate;

template <class R, class... Args> class Delegate<R(Args...)>
{
public:
    Delegate() = default;

    template <class C, class M> static Delegate Make(C* object, M method)
    {
        static_assert(std::is_member_function_pointer_v<M>, "Delegate::Make takes a member function");
        static_assert(sizeof(M) <= sizeof(Storage), "member function pointer too large");
        Delegate d;
        d.object_ = object;
        if (method != nullptr)
        {
            std::memcpy(d.method_, &method, sizeof(M));
            d.thunk_ = &Call<C, M>;
        }
        return d;
    }

    bool IsEmpty() const { return object_ == nullptr && thunk_ == nullptr; }
    bool HasFunction() const { return thunk_ != nullptr; }
    void* Object() const { return object_; }

    // A delegate without a function does nothing (and answers R's default).
    R operator()(Args... args) const
    {
        if (thunk_ == nullptr)
            return R();
        return thunk_(object_, method_, static_cast<Args&&>(args)...);
    }

    bool operator==(const Delegate& other) const
    {
        return object_ == other.object_ && thunk_ == other.thunk_ &&
               std::memcmp(method_, other.method_, sizeof method_) == 0;
    }

private:
    using Storage = unsigned char[2 * sizeof(void*)];
    using Thunk = R (*)(void*, const unsigned char*, Args...);

    template <class C, class M> static R Call(void* object, const unsigned char* stored, Args... args)
    {
        M method;
        std::memcpy(&method, stored, sizeof(M));
        return (static_cast<C*>(object)->*method)(static_cast<Args&&>(args)...);
    }

    void* object_ = nullptr;
    Thunk thunk_ = nullptr;
    alignas(void*) unsigned char method_[sizeof(Storage)] = {};
};

// MakeDelegate<void(int)>(this, &Foo::Bar)
template <class Signature, class C, class M> Delegate<Signature> MakeDelegate(C* object, M method)
{
    return Delegate<Signature>::Make(object, method);
}

} // namespace Zubo
