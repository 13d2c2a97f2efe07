// The program every object of the rules and the storage is linked into, with Qt Core and
// Qt Sql alone: a call into a window library from any of them leaves a symbol unresolved and
// the build stops there. It is built, never run.
int main()
{
    return 0;
}
