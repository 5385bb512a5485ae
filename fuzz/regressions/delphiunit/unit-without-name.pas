unit ;
interface
implementation
end.
