// Tests of the framework's arrays: insertion and removal semantics, growth,
// and rejection of indices outside the array.
#include "afx/CArray.h"

#include "AfxTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::vector<int> Items(const CArray<int, int>& a)
{
    // An empty array gives a null data pointer, and null plus zero is still a valid empty range,
    // so this works without a special case.
    return std::vector<int>(a.GetData(), a.GetData() + a.GetSize());
}

CArray<int, int> Make(std::initializer_list<int> values)
{
    CArray<int, int> a;
    for (int v : values)
        a.Add(v);
    return a;
}

TEST(CArrayTest, AddInsertRemove)
{
    CArray<int, int> a;
    EXPECT_TRUE(a.IsEmpty());
    // No element has been added, so there is no storage to point at; the upper bound is the size
    // less one, hence -1.
    EXPECT_EQ(a.GetData(), nullptr);
    EXPECT_EQ(a.GetUpperBound(), -1);
    EXPECT_EQ(a.Add(1), 0);
    EXPECT_EQ(a.Add(4), 1);
    a.InsertAt(1, 2);
    a.InsertAt(2, 3);
    EXPECT_EQ(Items(a), (std::vector<int>{1, 2, 3, 4}));
    a.InsertAt(0, 9, 2);
    EXPECT_EQ(Items(a), (std::vector<int>{9, 9, 1, 2, 3, 4}));
    // Dropping both nines leaves {1, 2, 3, 4}, so index 3 in the next call is the 4.
    a.RemoveAt(0, 2);
    a.RemoveAt(3);
    EXPECT_EQ(Items(a), (std::vector<int>{1, 2, 3}));
    a.InsertAt(3, 7); // at the end
    // The array has five elements before this call only if the 7 went in at index 3 as an append;
    // here the size is 4, so slots 4 and 5 become the gap.
    a.InsertAt(6, 8); // past the end: zero-filled gap
    EXPECT_EQ(Items(a), (std::vector<int>{1, 2, 3, 7, 0, 0, 8}));
    // A count of zero is accepted and removes nothing, whereas a negative count throws.
    a.RemoveAt(0, 0);
    EXPECT_EQ(a.GetCount(), 7);
    a.RemoveAll();
    EXPECT_TRUE(a.IsEmpty());
}

TEST(CArrayTest, IndicesOutsideAreRejectedWithoutChange)
{
    CArray<int, int> a = Make({1, 2, 3});
    EXPECT_TRUE(ThrowsInvalidArg([&] { (void)a.GetAt(3); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { (void)a.GetAt(-1); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { a.SetAt(3, 0); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { a[5] = 1; }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { (void)a.ElementAt(-2); }));
    // Index 2 exists, but two elements from there would pass the end; the call is refused rather
    // than cut short.
    EXPECT_TRUE(ThrowsInvalidArg([&] { a.RemoveAt(2, 2); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { a.RemoveAt(-1); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { a.RemoveAt(0, -1); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { a.InsertAt(-1, 0); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { a.InsertAt(0, 0, -1); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { a.SetSize(-1); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { a.SetAtGrow(-1, 0); }));
    // One check covers all the refused calls above: a call that changed the array before throwing
    // would show here.
    EXPECT_EQ(Items(a), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(ThrowsInvalidArg([] { CArray<int, int>().GetAt(0); }));
}

TEST(CArrayTest, SizeGrowAndCopy)
{
    CArray<int, int> a;
    a.SetSize(3);
    EXPECT_EQ(Items(a), (std::vector<int>{0, 0, 0}));
    a.SetAtGrow(5, 6);
    EXPECT_EQ(Items(a), (std::vector<int>{0, 0, 0, 0, 0, 6}));
    a.SetSize(2, 32);
    EXPECT_EQ(a.GetSize(), 2);

    CArray<int, int> b = Make({7, 8});
    // Append returns the index of the first element it added, which is the old size.
    EXPECT_EQ(b.Append(a), 2);
    EXPECT_EQ(Items(b), (std::vector<int>{7, 8, 0, 0}));
    b.Append(b); // appending itself doubles it
    EXPECT_EQ(b.GetSize(), 8);
    a.Copy(b);
    EXPECT_EQ(Items(a), Items(b));
    // All eight elements of b go in after a[0], so a[1] is b's first element and a[9] is what was
    // a[1].
    a.InsertAt(1, &b);
    EXPECT_EQ(a.GetSize(), 16);
    EXPECT_EQ(a[1], 7);
    EXPECT_EQ(a[9], 8);
}

TEST(CArrayTest, AddingAnElementOfTheSameArrayIsSafe)
{
    CArray<std::string> a;
    // A text this long lives on the heap in common string implementations, so a stale reference
    // would read freed memory.
    a.Add(std::string(100, 'x'));
    for (int i = 0; i < 50; ++i)
        a.Add(a[0]); // the argument refers into the array while it grows
    a.InsertAt(0, a[10], 3);
    a.SetAtGrow(80, a[0]);
    EXPECT_EQ(a.GetSize(), 81);
    EXPECT_EQ(a[80], std::string(100, 'x'));
    // The 51 strings and the 3 inserted ones fill indices 0 to 53, so 52 holds an old element and
    // not part of the gap.
    EXPECT_EQ(a[52], std::string(100, 'x'));
}

TEST(CArrayTest, NamedArrays)
{
    CStringArray names;
    names.Add("one");
    names.Add(CString("two"));
    names.SetAtGrow(3, "four");
    EXPECT_EQ(names.GetSize(), 4);
    EXPECT_TRUE(names[2].IsEmpty());
    EXPECT_EQ(names.GetAt(3), "four");
    EXPECT_TRUE(names.IsKindOf(RUNTIME_CLASS(CStringArray)));
    EXPECT_TRUE(names.IsKindOf(RUNTIME_CLASS(CObject)));
    // The two array classes are siblings: IsKindOf accepts a class or its bases, not another
    // branch.
    EXPECT_FALSE(names.IsKindOf(RUNTIME_CLASS(CByteArray)));

    CByteArray bytes;
    bytes.SetSize(4);
    bytes[3] = 0xFF;
    EXPECT_EQ(bytes.GetData()[3], 0xFF);
    CDWordArray dwords;
    dwords.Add(0xFFFFFFFFu);
    EXPECT_EQ(dwords[0], 0xFFFFFFFFu);
    CPtrArray pointers;
    pointers.Add(&bytes);
    EXPECT_EQ(pointers[0], &bytes);
}

} // namespace
