<?xmlÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿ version="1.0" encoding="GB2312"?>
<DefaultList><PlayerList><LIST Path="/ÒôÀÖ/¸è.mp3" Title="¸è" Artist="" Url="0" Ltime="0.5"/></PlayerList></DefaultList>
