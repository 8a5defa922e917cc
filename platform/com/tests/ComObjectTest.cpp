// Reference counting, QueryInterface rules, CComPtr and the class factory.
#include "com/ComPtr.h"
#include "com/ZelComObject.h"

#include <gtest/gtest.h>

namespace
{

// Exercises ZelComObject, CComPtr and the class factory with small test interfaces and two classes
// that implement them. Objects come from ZelCreateInstance or a factory, are reached through
// several interfaces, and must die exactly when their last reference goes. The destructors add to
// a shared counter, which the tests that read it first set to 0. Reference counts are read through
// a pointer cast back to the concrete class, as the interfaces do not offer them.
struct IShape : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{5B0E6A10-8E41-4C55-9C42-3A6F4C1D2E01}");
    virtual int Corners() = 0;
};
ZEL_DECLARE_IID(IShape);

// Its ZelBaseInterface alias lets an object that lists only IShape2 answer the id of IShape as
// well.
struct IShape2 : IShape
{
    static constexpr IID iid = ZelGuidLiteral("{5B0E6A10-8E41-4C55-9C42-3A6F4C1D2E02}");
    using ZelBaseInterface = IShape;
    virtual int Sides() = 0;
};
ZEL_DECLARE_IID(IShape2);

struct IColour : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{5B0E6A10-8E41-4C55-9C42-3A6F4C1D2E03}");
    virtual int Colour() = 0;
};
ZEL_DECLARE_IID(IColour);

struct IExtra : IUnknown
{
    static constexpr IID iid = ZelGuidLiteral("{5B0E6A10-8E41-4C55-9C42-3A6F4C1D2E04}");
};

// An id that none of the test classes answers, used both as an interface id and as a class id.
constexpr IID kUnknownIid = ZelGuidLiteral("{5B0E6A10-8E41-4C55-9C42-3A6F4C1D2E99}");

int g_destroyed = 0;

// Lists two unrelated interfaces, so it contains two IUnknown bases and QueryInterface must settle
// on one of them as the identity.
class CSquare final : public ZelComObject<CSquare, IShape2, IColour>
{
public:
    static constexpr CLSID clsid = ZelGuidLiteral("{5B0E6A10-8E41-4C55-9C42-3A6F4C1D2E10}");
    ~CSquare() override { ++g_destroyed; }
    int Corners() override { return 4; }
    int Sides() override { return 4; }
    int Colour() override { return 7; }
};

// Answers one more id through the extra hook, and can fail its set-up.
class CCircle final : public ZelComObject<CCircle, IShape>, public IExtra
{
public:
    static constexpr CLSID clsid = ZelGuidLiteral("{5B0E6A10-8E41-4C55-9C42-3A6F4C1D2E11}");
    // The result FinalConstruct will return. It is shared by all circles, so a test that changes
    // it must put S_OK back.
    static inline HRESULT s_finalResult = S_OK;
    // IExtra brings a second set of IUnknown methods that ZelComObject does not override, as
    // IExtra is not in its interface list. These three overrides serve both bases and send them to
    // the one reference count; without them the class would stay abstract.
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return ZelComObject::QueryInterface(riid, ppv); }
    ULONG AddRef() override { return ZelComObject::AddRef(); }
    ULONG Release() override { return ZelComObject::Release(); }
    // ZelComObject calls this only after its own interfaces gave no match, with *ppv already null,
    // so a refusal can return without touching it.
    HRESULT QueryInterfaceExtra(REFIID riid, void** ppv)
    {
        if (riid != IExtra::iid)
            return E_NOINTERFACE;
        *ppv = static_cast<IExtra*>(this);
        // The caller adds no reference on this path, so the hook must take it itself.
        AddRef();
        return S_OK;
    }
    // ZelCreateInstance finds this method at compile time and runs it before it asks for the
    // interface.
    HRESULT FinalConstruct() { return s_finalResult; }
    ~CCircle() override { ++g_destroyed; }
    int Corners() override { return 0; }
};

TEST(ComObject, QueryInterfaceRules)
{
    g_destroyed = 0;
    CComPtr<IShape2> square;
    ASSERT_EQ(ZelCreateInstance<CSquare>(IID_IShape2, reinterpret_cast<void**>(&square)), S_OK);
    EXPECT_EQ(square->Sides(), 4);

    // Every path to IUnknown gives the same pointer.
    CComPtr<IColour> colour;
    ASSERT_EQ(square.QueryInterface(&colour), S_OK);
    CComPtr<IUnknown> fromSquare;
    CComPtr<IUnknown> fromColour;
    ASSERT_EQ(square.QueryInterface(&fromSquare), S_OK);
    ASSERT_EQ(colour.QueryInterface(&fromColour), S_OK);
    EXPECT_EQ(fromSquare.p, fromColour.p);
    EXPECT_TRUE(colour.IsEqualObject(square));

    // The base of an extended interface is answered too, as a proper IShape.
    CComPtr<IShape> shape;
    ASSERT_EQ(colour.QueryInterface(&shape), S_OK);
    EXPECT_EQ(shape->Corners(), 4);

    // A refused interface nulls the out pointer and adds no reference.
    const auto* object = static_cast<CSquare*>(square.p);
    const LONG before = object->RefCount();
    // Starts out non-null, so that the check below proves the refused call cleared it.
    void* out = &out;
    EXPECT_EQ(square->QueryInterface(kUnknownIid, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(square->QueryInterface(IID_IShape, nullptr), E_POINTER);
    EXPECT_EQ(object->RefCount(), before);
    // The five holders are square, colour, fromSquare, fromColour and shape.
    EXPECT_EQ(before, 5);

    shape.Release();
    fromSquare = nullptr;
    fromColour.Release();
    colour.Release();
    // Four of the five references are gone, and the one in square still keeps the object alive.
    EXPECT_EQ(g_destroyed, 0);
    square.Release();
    EXPECT_EQ(g_destroyed, 1);
}

TEST(ComObject, ExtraInterfacesAndFinalConstruct)
{
    g_destroyed = 0;
    CComPtr<IShape> circle;
    ASSERT_EQ(ZelCreateInstance<CCircle>(IID_IShape, reinterpret_cast<void**>(&circle)), S_OK);
    CComPtr<IExtra> extra;
    EXPECT_EQ(circle.QueryInterface(&extra), S_OK);
    EXPECT_TRUE(extra.IsEqualObject(circle));
    extra.Release();
    circle.Release();
    EXPECT_EQ(g_destroyed, 1);

    CCircle::s_finalResult = E_ACCESSDENIED;
    void* out = &out;
    // The failing FinalConstruct skips QueryInterface, and the Release that follows drops the only
    // reference, so the circle is destroyed inside this call.
    EXPECT_EQ(ZelCreateInstance<CCircle>(IID_IShape, &out), E_ACCESSDENIED);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(g_destroyed, 2);
    CCircle::s_finalResult = S_OK;

    // The object is dropped when the asked interface is refused.
    EXPECT_EQ(ZelCreateInstance<CCircle>(IID_IColour, &out), E_NOINTERFACE);
    EXPECT_EQ(g_destroyed, 3);
}

TEST(ComObject, ComPtrHoldsOneReference)
{
    g_destroyed = 0;
    IShape2* raw = nullptr;
    // ZelCreateInstance has released its own working reference by now, so raw holds the only one.
    ASSERT_EQ(ZelCreateInstance<CSquare>(IID_IShape2, reinterpret_cast<void**>(&raw)), S_OK);
    const auto* object = static_cast<CSquare*>(raw);
    {
        CComPtr<IShape2> a;
        a.Attach(raw); // takes over the creation reference
        EXPECT_EQ(object->RefCount(), 1);
        CComPtr<IShape2> b = a;
        EXPECT_EQ(object->RefCount(), 2);
        // A move passes b's reference on, so the count stays at 2.
        CComPtr<IShape2> c = std::move(b);
        EXPECT_EQ(b, nullptr);
        EXPECT_EQ(object->RefCount(), 2);
        c = a; // same object: count unchanged
        EXPECT_EQ(object->RefCount(), 2);
        c = c;
        EXPECT_EQ(object->RefCount(), 2);
        IShape2* copy = nullptr;
        EXPECT_EQ(c.CopyTo(&copy), S_OK);
        EXPECT_EQ(object->RefCount(), 3);
        CComPtr<IShape2> d;
        d.Attach(copy);
        // Detach gives the pointer back without releasing it, which is why copy is released by
        // hand afterwards.
        EXPECT_EQ(d.Detach(), copy);
        EXPECT_EQ(d, nullptr);
        copy->Release();
        EXPECT_EQ(c.CopyTo(nullptr), E_POINTER);

        // CComQIPtr asks the object for the interface: the square answers IColour, while IExtra
        // below is refused and leaves a null holder.
        CComQIPtr<IColour> colour(static_cast<IUnknown*>(a.p));
        ASSERT_NE(colour, nullptr);
        EXPECT_EQ(colour->Colour(), 7);
        CComQIPtr<IExtra> none(static_cast<IUnknown*>(a.p));
        EXPECT_TRUE(!none);
        // The holders are now a, c and colour; b was moved from, d was detached and none is empty.
        EXPECT_EQ(object->RefCount(), 3);
    }
    EXPECT_EQ(g_destroyed, 1);

    CComPtr<IShape> empty;
    IShape* nothing = nullptr;
    // Copying out of an empty pointer succeeds with null, while querying it further down fails
    // with E_POINTER.
    EXPECT_EQ(empty.CopyTo(&nothing), S_OK);
    EXPECT_EQ(nothing, nullptr);
    CComPtr<IColour> q;
    EXPECT_EQ(empty.QueryInterface(&q), E_POINTER);
}

TEST(ComObject, ClassObjectsAndModuleCount)
{
    g_destroyed = 0;
    const LONG objectsBefore = ZelModuleObjectCount();
    ASSERT_EQ(objectsBefore, 0); // nothing of this program lives between tests
    CComPtr<IClassFactory> factory;
    // The classes are tried in order: the id of CCircle does not match, so the factory handed out
    // is the one for CSquare.
    EXPECT_EQ(
        (ZelGetClassObject<CCircle, CSquare>(CSquare::clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory))),
        S_OK);
    ASSERT_NE(factory, nullptr);
    void* out = &out;
    EXPECT_EQ((ZelGetClassObject<CCircle, CSquare>(kUnknownIid, IID_IClassFactory, &out)), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(out, nullptr);

    CComPtr<IColour> colour;
    // Any non-null outer object is refused before a square is created, so the factory's own
    // pointer will do here.
    EXPECT_EQ(
        factory->CreateInstance(reinterpret_cast<IUnknown*>(factory.p), IID_IColour, reinterpret_cast<void**>(&colour)),
        CLASS_E_NOAGGREGATION);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IColour, reinterpret_cast<void**>(&colour)), S_OK);
    // The two live objects are the factory and the square; factories are counted too, as they
    // derive from ZelComObject.
    EXPECT_EQ(ZelModuleObjectCount(), objectsBefore + 2);
    EXPECT_EQ(ZelModuleCanUnloadNow(), S_FALSE);

    factory->LockServer(TRUE);
    factory.Release();
    colour.Release();
    EXPECT_EQ(ZelModuleObjectCount(), objectsBefore);
    EXPECT_EQ(ZelModuleCanUnloadNow(), S_FALSE); // still locked
    // The factory is gone, so the lock it took is dropped directly; locks belong to the library,
    // not to the factory object.
    ZelModuleLockServer(false);
    EXPECT_EQ(ZelModuleCanUnloadNow(), S_OK);
}

// The change stamps only move on: each one handed out is new, and the current one is the last.
TEST(ComObject, ChangeStampsOnlyMoveOn)
{
    // The sequence is shared by the whole process, so the test compares with the stamp it finds
    // rather than expecting 0.
    const ULONGLONG before = ZelCurrentChangeStamp();
    const ULONGLONG first = ZelNextChangeStamp();
    const ULONGLONG second = ZelNextChangeStamp();
    EXPECT_GT(first, before);
    EXPECT_GT(second, first);
    EXPECT_EQ(ZelCurrentChangeStamp(), second);
}

} // namespace
