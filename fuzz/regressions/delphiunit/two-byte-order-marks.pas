﻿unit U;
interface
implementation
end.
